/*
 * Draws a small clickable target and keeps one hover flag in step with the pointer. The enter,
 * leave and hide events and followPointer() all go through setHovering(), which repaints only on a
 * change. gripGlyph() needs no target and draws its dots into a pixmap of its own.
 */
#include "editor/row/GutterTarget.h"

#include "widgets/Palette.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vellory::app {

namespace {

constexpr qreal hoverOpacity = 0.1;
constexpr qreal hoverRadius = 4;

} // namespace

GutterTarget::GutterTarget(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(targetWidth, targetHeight);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void GutterTarget::setGlyph(const QPixmap& glyph)
{
    glyph_ = glyph;
    update();
}

void GutterTarget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (hovering_) {
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = Palette::ink();
        fill.setAlphaF(hoverOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), hoverRadius, hoverRadius);
    }
    if (glyph_.isNull())
        return;
    // Logical size: a 15 × 25 pixmap at ratio 2 counts as 7.5 × 12.5 and is drawn at (7.25, 5.75).
    const QSizeF size = glyph_.deviceIndependentSize();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), glyph_);
}

void GutterTarget::enterEvent(QEnterEvent*)
{
    setHovering(true);
}

void GutterTarget::leaveEvent(QEvent*)
{
    setHovering(false);
}

void GutterTarget::hideEvent(QHideEvent*)
{
    // Cleared here so that a target shown again does not start out highlighted.
    setHovering(false);
}

void GutterTarget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    Q_EMIT pressed();
}

void GutterTarget::followPointer()
{
    setHovering(isVisible() && rect().contains(mapFromGlobal(QCursor::pos())));
}

void GutterTarget::setHovering(bool hovering)
{
    if (hovering_ == hovering)
        return;
    hovering_ = hovering;
    update();
}

QPixmap gripGlyph(qreal dot, qreal gap, const QColor& color, qreal devicePixelRatio)
{
    const QSizeF size(2 * dot + gap, 3 * dot + 2 * gap);
    // Rounded up so that the last dots are not cut off: 7.5 × 12.5 at ratio 1 takes 8 × 13 pixels.
    QPixmap glyph(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
        static_cast<int>(std::ceil(size.height() * devicePixelRatio)));
    // Set before the painter opens, so that the dots below are placed in logical units.
    glyph.setDevicePixelRatio(devicePixelRatio);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 3; ++row)
            painter.drawEllipse(QRectF(column * (dot + gap), row * (dot + gap), dot, dot));
    }
    return glyph;
}

} // namespace vellory::app
