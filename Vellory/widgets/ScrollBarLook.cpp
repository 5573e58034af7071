/*
 * Works out where the parts of a scroll bar lie and paints the thumb. Both public functions rest
 * on partsOf, which computes groove and slider as if the text ran left to right; subControlRect
 * then mirrors the result where needed. draw takes its slider from subControlRect, so the painted
 * thumb and the rectangle reported for it agree along the bar.
 */
#include "widgets/ScrollBarLook.h"

#include "widgets/Palette.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>

namespace vellory::app::ScrollBarLook {

namespace {

struct Parts {
    QRect groove;
    QRect slider;
};

Parts partsOf(const QStyleOptionSlider& bar)
{
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const QRect& rect = bar.rect;
    const QRect groove
        = horizontal ? rect.adjusted(endInset, 0, -endInset, 0) : rect.adjusted(0, endInset, 0, -endInset);
    const int length = horizontal ? groove.width() : groove.height();
    // Widened before subtracting, since the distance between two int limits may not fit in an int.
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    int sliderLength = length;
    if (range > 0) {
        // The thumb is to the groove as the page is to the whole content. A groove of 192 with a
        // range of 800 and a page of 200 gives 192 * 200 / 1000 = 38; a range of 900 and a page of
        // 100 gives 19, raised to 28.
        const qint64 proportional = qint64(length) * bar.pageStep / (range + bar.pageStep);
        // The lower bound drops to the groove's length on a very short bar, because std::clamp
        // needs its bounds in order.
        sliderLength
            = static_cast<int>(std::clamp<qint64>(proportional, std::min(shortestThumb, length), length));
    }
    const int start = QStyle::sliderPositionFromValue(
        bar.minimum, bar.maximum, bar.sliderPosition, length - sliderLength, bar.upsideDown);
    // The slider spans the bar's full thickness, wider than the thumb that draw paints inside it.
    const QRect slider = horizontal ? QRect(groove.left() + start, rect.top(), sliderLength, rect.height())
                                    : QRect(rect.left(), groove.top() + start, rect.width(), sliderLength);
    return {groove, slider};
}

} // namespace

QRect subControlRect(const QStyleOptionSlider& bar, QStyle::SubControl part)
{
    const Parts parts = partsOf(bar);
    const bool horizontal = bar.orientation == Qt::Horizontal;
    QRect rect;
    switch (part) {
    case QStyle::SC_ScrollBarGroove:
        rect = parts.groove;
        break;
    case QStyle::SC_ScrollBarSlider:
        rect = parts.slider;
        break;
    case QStyle::SC_ScrollBarSubPage:
        // QRect corners are inclusive, hence the 1 taken off: with the thumb at the very start
        // this area has no width, or no height when vertical.
        rect = horizontal ? QRect(QPoint(parts.groove.left(), bar.rect.top()),
                   QPoint(parts.slider.left() - 1, bar.rect.bottom()))
                          : QRect(QPoint(bar.rect.left(), parts.groove.top()),
                              QPoint(bar.rect.right(), parts.slider.top() - 1));
        break;
    case QStyle::SC_ScrollBarAddPage:
        rect = horizontal ? QRect(QPoint(parts.slider.right() + 1, bar.rect.top()),
                   QPoint(parts.groove.right(), bar.rect.bottom()))
                          : QRect(QPoint(bar.rect.left(), parts.slider.bottom() + 1),
                              QPoint(bar.rect.right(), parts.groove.bottom()));
        break;
    default:
        // No arrows, no first and last buttons.
        return {};
    }
    return QStyle::visualRect(bar.direction, bar.rect, rect);
}

void draw(QPainter& painter, const QStyleOptionSlider& bar)
{
    if (bar.maximum <= bar.minimum)
        return;
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const bool active = (bar.activeSubControls & QStyle::SC_ScrollBarSlider)
        && (bar.state & (QStyle::State_MouseOver | QStyle::State_Sunken));
    // On a bar 12 across, the thumb covers 4 to 10 at rest and 2 to 10 when active: it grows
    // towards the content while its outer side stays put.
    const int thickness = active ? hoveredThumb : thumb;
    const QRect slider = subControlRect(bar, QStyle::SC_ScrollBarSlider);
    // Against the far edge (the right, or the bottom), away from the content.
    const QRectF shape = horizontal
        ? QRectF(slider.left(), bar.rect.bottom() + 1 - edge - thickness, slider.width(), thickness)
        : QRectF(bar.direction == Qt::RightToLeft ? bar.rect.left() + edge
                                                  : bar.rect.right() + 1 - edge - thickness,
            slider.top(), thickness, slider.height());
    QColor color = Palette::muted();
    color.setAlpha(active ? 200 : 140);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(shape, thickness / 2.0, thickness / 2.0);
    painter.restore();
}

} // namespace vellory::app::ScrollBarLook
