/*
 * Paints one of three scenes with QPainter and hands it over as PNG bytes held in memory. The
 * scenes share a sky, a sea and a round light; the portrait then gets a figure, and the other two
 * a boat. Most positions are fractions of the image's size, so one routine serves both the upright
 * and the wide format. Shapes are painted from back to front, so their order decides what covers
 * what.
 */
#include "tools/vellory-shot/ShotPictures.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vellory::shot {

namespace {

// A sky over water, a sun or a lamp, and a dark shape in the middle distance.
QImage paint(ShotPicture picture)
{
    const bool portrait = picture == ShotPicture::portrait;
    // The portrait is 1200 by 1600, the other two are 1600 by 1000.
    QImage image(portrait ? 1200 : 1600, portrait ? 1600 : 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the harbour has the warm sky. The ferry and the portrait share the cool one.
    const QColor top = picture == ShotPicture::harbour ? QColor(0xF2, 0xC4, 0x8E) : QColor(0x3D, 0x55, 0x6E);
    const QColor horizon = picture == ShotPicture::harbour ? QColor(0xE8, 0x8E, 0x6A) : QColor(0x9F, 0xB4, 0xC2);
    QLinearGradient sky(0, 0, 0, image.height() * 0.6);
    sky.setColorAt(0, top);
    sky.setColorAt(1, horizon);
    painter.fillRect(QRectF(0, 0, image.width(), image.height() * 0.6), sky);
    QLinearGradient sea(0, image.height() * 0.6, 0, image.height());
    sea.setColorAt(0, QColor(0x2E, 0x4A, 0x5F));
    sea.setColorAt(1, QColor(0x12, 0x22, 0x30));
    painter.fillRect(QRectF(0, image.height() * 0.6, image.width(), image.height() * 0.4), sea);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xE9, 0xB8));
    // Both radii come from the width, which keeps it a circle. In the wide format the centre is at
    // 1120, 450 with radius 96, so it ends at 546, above the horizon at 600.
    painter.drawEllipse(QPointF(image.width() * 0.7, image.height() * 0.45), image.width() * 0.06, image.width() * 0.06);
    painter.setBrush(QColor(0x1B, 0x1F, 0x24));
    if (portrait) {
        painter.drawEllipse(QPointF(image.width() * 0.45, image.height() * 0.42), 150, 180);
        // The shoulders run from y 880 to 1680 in an image 1600 high, so the bottom edge cuts them
        // off. The head above ends at 672 + 180 = 852, which leaves a gap of 28.
        painter.drawRoundedRect(QRectF(image.width() * 0.2, image.height() * 0.55, image.width() * 0.5, image.height() * 0.5), 200, 200);
    } else {
        QPainterPath hull;
        // The hull's top edge, 620 in an image 1000 high, is just below the horizon at 600. The
        // cabin stands on this line and rises 90 above it.
        const qreal y = image.height() * 0.62;
        hull.moveTo(image.width() * 0.25, y);
        hull.lineTo(image.width() * 0.65, y);
        hull.lineTo(image.width() * 0.6, y + 60);
        hull.lineTo(image.width() * 0.3, y + 60);
        hull.closeSubpath();
        painter.drawPath(hull);
        painter.drawRect(QRectF(image.width() * 0.38, y - 90, image.width() * 0.12, 90));
        if (picture == ShotPicture::harbour)
            painter.drawRect(QRectF(0, image.height() * 0.5, image.width() * 0.15, image.height() * 0.12));
    }
    return image;
}

} // namespace

std::vector<std::uint8_t> shotPicturePNG(ShotPicture picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The buffer must be open for writing by now, as the PNG encoder writes straight into it.
    paint(picture).save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

} // namespace vellory::shot
