#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace vellory::app {

// The card look shared by cards, boxes and small controls: the fill in a rounded rectangle of the
// radius (12 for cards and boxes, 6 for small controls) with a 1-pixel border inside it, in
// Palette.line unless another colour is given.
void drawCard(
    QPainter& painter, const QRectF& rect, const QColor& fill, qreal radius, const QColor& border = {});

// The feedback of a drop target: a 2-pixel border in Palette.ink inside a rounded rectangle of the
// radius. Drawn over the target, so it never changes its size.
void drawDropHighlight(QPainter& painter, const QRectF& rect, qreal radius);

// The rounded rectangle whose border of the width lies just inside the rect.
void drawInsideBorder(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width);

} // namespace vellory::app
