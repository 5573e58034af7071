/*
 * Draws card surfaces and borders on a caller's painter, restoring its state afterwards. The card
 * and the drop highlight share one border routine.
 */
#include "widgets/ViewModifiers.h"

#include "widgets/Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vellory::app {

void drawInsideBorder(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    // A stroke is centred on its path, so the path moves in by half the width. A width of 2 with
    // radius 12 draws at inset 1 with radius 11, its outer edge on the rect.
    const qreal inset = width / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max<qreal>(0, radius - inset),
        std::max<qreal>(0, radius - inset));
    painter.restore();
}

void drawCard(QPainter& painter, const QRectF& rect, const QColor& fill, qreal radius, const QColor& border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
    // Drawn after the fill, which would otherwise cover it.
    drawInsideBorder(painter, rect, radius, border.isValid() ? border : Palette::line(), 1);
}

void drawDropHighlight(QPainter& painter, const QRectF& rect, qreal radius)
{
    drawInsideBorder(painter, rect, radius, Palette::ink(), 2);
}

} // namespace vellory::app
