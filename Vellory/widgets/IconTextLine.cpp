/*
 * Draws an icon beside wrapped text, placing the icon from the first line's baseline.
 */
#include "widgets/IconTextLine.h"

#include "widgets/Fonts.h"
#include "widgets/WrappedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vellory::app {

void IconTextLine::paint(QPainter& painter, const QPointF& topLeft, int textWidth, const WrappedText& text,
    const QColor& color, const IconPainter& icon) const
{
    const QPointF origin = topLeft + QPointF(textLeft(), 0);
    const qreal baseline = origin.y() + text.firstAscent(textWidth);
    const QFontMetricsF metrics(sansFont(iconSize));
    // Centres the icon in the line box of a font of its size: baseline 20, ascent 12, height 15
    // and size 13 give a top of 9.
    const qreal iconTop = baseline - metrics.ascent() + (metrics.height() - iconSize) / 2;
    icon(painter,
        QRectF(topLeft.x() + (column - iconSize) / 2.0, std::round(iconTop), iconSize, iconSize));
    text.draw(painter, origin, textWidth, color);
}

} // namespace vellory::app
