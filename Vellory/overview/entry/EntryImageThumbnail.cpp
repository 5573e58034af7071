/*
 * Loads a picture lazily and paints it cropped to fill a strip of fixed height. setFile() just
 * records the file and asks for a repaint; paintEvent() notices that file_ differs from
 * loadedFile_ and calls load(), whose callback stores the result and repaints. A cell that is
 * never painted therefore never loads its picture.
 */
#include "overview/entry/EntryImageThumbnail.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace vellory::app {

EntryImageThumbnail::EntryImageThumbnail(ThumbnailLoader& thumbnails, QWidget* parent)
    : QWidget(parent)
    , thumbnails_(thumbnails)
{
    setFixedHeight(pictureHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void EntryImageThumbnail::setFile(const std::optional<std::filesystem::path>& file)
{
    if (file == file_)
        return;
    file_ = file;
    setToolTip(file_ ? QStringLiteral("Double-click to open in the default viewer") : QString());
    update();
}

void EntryImageThumbnail::load()
{
    requested_ = true;
    // Noted before the result is known, so that repaints during the load, or after a failed one,
    // do not start it again.
    loadedFile_ = file_;
    ticket_.reset();
    if (!file_) {
        thumbnail_ = {};
        failed_ = true;
        return;
    }
    ticket_ = thumbnails_.load(*file_, [this](const QPixmap& thumbnail) {
        ticket_.reset();
        thumbnail_ = thumbnail;
        failed_ = thumbnail.isNull();
        update();
    });
}

void EntryImageThumbnail::paintEvent(QPaintEvent*)
{
    // At first file_ and loadedFile_ are both empty and so equal; requested_ makes load() run once
    // even then, which is what sets failed_ when there is no file.
    if (!requested_ || loadedFile_ != file_)
        load();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The cell's rounded top corners; the bottom edge meets the rule.
    QPainterPath clip;
    // Reaches 8 pixels below the widget, more than the radius of 7, so the lower rounded corners
    // fall outside it.
    clip.addRoundedRect(QRectF(0, 0, width(), this->height() + 8), 7, 7);
    painter.setClipPath(clip);
    painter.fillRect(rect(), Palette::wash());
    if (!thumbnail_.isNull()) {
        // A 400 by 200 picture in a widget 200 by 140 is scaled by 0.7 to 280 by 140, and the
        // target starts at x = -40, cropping 40 pixels from either side.
        const QSizeF size = QSizeF(thumbnail_.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF(width() - size.width(), this->height() - size.height()) / 2, size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, thumbnail_, QRectF(thumbnail_.rect()));
    } else if (failed_) {
        const qreal ratio = devicePixelRatioF();
        const QPixmap symbol = Symbols::pixmap(QStringLiteral("photo"), 22, Palette::muted(), QFont::Normal, ratio);
        const QFont font = sansFont(11);
        const QFontMetrics metrics(font);
        const int total = 22 + 4 + metrics.height();
        const int top = (this->height() - total) / 2;
        painter.drawPixmap(QPoint((width() - 22) / 2, top), symbol);
        painter.setFont(font);
        painter.setPen(Palette::muted());
        // The 26 is the symbol's 22 pixels plus the gap of 4, as in total.
        painter.drawText(QRect(0, top + 26, width(), metrics.height()), Qt::AlignCenter, QStringLiteral("File missing"));
    }
}

void EntryImageThumbnail::mouseDoubleClickEvent(QMouseEvent*)
{
    if (file_)
        Q_EMIT openRequested();
}

} // namespace vellory::app
