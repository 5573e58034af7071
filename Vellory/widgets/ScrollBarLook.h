#pragma once

#include <QRect>
#include <QStyle>

class QPainter;
class QStyleOptionSlider;

namespace vellory::app {

// The application's scroll bars: a thin rounded thumb in the muted colour, with no arrows and no
// track, laid over the edge of what it scrolls (the style makes scroll bars transient, so a scroll
// area gives its viewport the whole width and puts the bar on top). Its ends keep clear of the
// corners, so that a pane rounded at its corners never cuts the thumb.
namespace ScrollBarLook {

// Across the bar: the thumb, the room beside it, and the bar's whole thickness.
constexpr int thumb = 6;
constexpr int hoveredThumb = 8;
constexpr int edge = 2;
constexpr int extent = hoveredThumb + 2 * edge;
// Along the bar: the room at either end, and the shortest thumb.
constexpr int endInset = 4;
constexpr int shortestThumb = 28;

// The rectangle of a part of the bar (the arrows have none).
QRect subControlRect(const QStyleOptionSlider& bar, QStyle::SubControl part);
void draw(QPainter& painter, const QStyleOptionSlider& bar);

} // namespace ScrollBarLook

} // namespace vellory::app
