/*
 * Shows one picture fitted to the widget's width, asking the cache for pixels no larger than the
 * view can use. A new file or a resize leads to load(), which settles for what is on screen, takes
 * a cached picture at once, or sends an asynchronous request. Results and resets go through
 * showState(), which swaps the picture and the missing flag together and reports a changed height.
 * generation_ ties each request to its answer, so one overtaken by a newer request, a new file or
 * a reset is ignored.
 */
#include "editor/pictures/PictureView.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/Symbols.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vellory::app {

namespace {

constexpr int missingFontSize = 11;
constexpr int missingSymbolSize = 13;

int missingHeight()
{
    // The taller of symbol and text decides, so neither is cut off and the centring in
    // paintEvent() never gets a negative offset.
    return std::max(missingSymbolSize, QFontMetrics(sansFont(missingFontSize)).height());
}

} // namespace

PictureView::PictureView(int maxHeight, QWidget* parent, PictureCache& cache)
    : QWidget(parent)
    , maxHeight_(maxHeight)
    , cache_(cache)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PictureView::setFile(std::optional<std::filesystem::path> file)
{
    if (file == file_)
        return;
    file_ = std::move(file);
    // Makes answers for the former file stale even when load() returns early and sends no request
    // of its own.
    ++generation_;
    // Without this, load() would take the new file at an unchanged width as already asked for.
    requested_ = {};
    load();
}

void PictureView::reset()
{
    file_.reset();
    shownFile_.reset();
    ++generation_;
    requested_ = {};
    showState(std::nullopt, false);
}

std::optional<QSize> PictureView::pictureSize() const
{
    if (!picture_)
        return std::nullopt;
    return picture_->fullSize;
}

PictureFit PictureView::fitAt(int width) const
{
    return picture_ ? fitPicture(picture_->fullSize, width, maxHeight_) : PictureFit {};
}

int PictureView::heightForWidth(int width) const
{
    if (picture_)
        return fitAt(width).box.height();
    return missing_ ? missingHeight() : loadingHeight;
}

QSize PictureView::sizeHint() const
{
    return {width() > 0 ? width() : 600, heightForWidth(width() > 0 ? width() : 600)};
}

QSize PictureView::bounds() const
{
    const qreal ratio = devicePixelRatioF();
    // Rounded up so a fractional scale never asks for too few pixels: width 101 at ratio 1.5 is
    // 151.5, so 152.
    return {static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(maxHeight_ * ratio))};
}

void PictureView::load()
{
    // Without a width there are no bounds to decode for; resizeEvent() comes back here once there
    // is one.
    if (!file_ || width() < 1)
        return;
    const QSize wanted = bounds();
    if (wanted == requested_)
        return;
    // The picture on screen came from this file and is sharp enough at this width: nothing to read.
    if (picture_ && shownFile_ == file_) {
        const QSize needed = fitPicture(picture_->fullSize, wanted.width(), wanted.height()).picture.size();
        // An image already at full size cannot get sharper, however wide the column becomes.
        if (picture_->image.size() == picture_->fullSize
            || (picture_->image.width() >= needed.width() && picture_->image.height() >= needed.height()))
            return;
    }
    requested_ = wanted;
    if (auto kept = cache_.cached(*file_, wanted)) {
        shownFile_ = file_;
        show(kept);
        return;
    }
    const auto generation = ++generation_;
    // The lambda carries its own copies of the number and the file, since both members may have
    // changed by the time it runs.
    cache_.request(*file_, wanted, this, [this, generation, file = *file_](const auto& picture) {
        if (generation != generation_)
            return;
        shownFile_ = file;
        show(picture);
    });
}

void PictureView::show(const std::optional<PictureCache::Picture>& picture)
{
    showState(picture, !picture);
}

void PictureView::showState(const std::optional<PictureCache::Picture>& picture, bool missing)
{
    // Measured before the members change, because heightForWidth() reads them. A sharper copy of
    // the same picture keeps its height and emits nothing.
    const int before = heightForWidth(width());
    picture_ = picture;
    missing_ = missing;
    setAccessibleName(picture ? QStringLiteral("Picture") : QString());
    updateGeometry();
    update();
    if (heightForWidth(width()) != before)
        Q_EMIT heightChanged();
}

void PictureView::resizeEvent(QResizeEvent*)
{
    load();
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (picture_) {
        const QRect target = fitAt(width()).picture;
        if (target.isEmpty())
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(target), cornerRadius, cornerRadius);
        painter.setClipPath(rounded);
        painter.drawImage(target, picture_->image);
        return;
    }
    // Neither a picture nor missing means loading or no file: the band stays blank.
    if (!missing_)
        return;
    const int height = missingHeight();
    const QPixmap symbol = Symbols::pixmap(
        QStringLiteral("photo"), missingSymbolSize, Palette::muted(), QFont::Normal, devicePixelRatioF());
    painter.drawPixmap(QPoint(0, (height - missingSymbolSize) / 2), symbol);
    painter.setFont(sansFont(missingFontSize));
    painter.setPen(Palette::muted());
    painter.drawText(QRect(missingSymbolSize + missingSpacing, 0, width(), height), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Picture file missing"));
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        Q_EMIT doubleClicked();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void PictureView::contextMenuEvent(QContextMenuEvent* event)
{
    Q_EMIT menuRequested(event->globalPos());
}

} // namespace vellory::app
