#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

namespace vellory::app {

class WrappedText;

// A line of the inspector's and the editor's notices: an icon in a column of its own and beside it
// a text; the icon sits on the text's first line as a glyph of its size would.
struct IconTextLine {
    int column; // the icon's column, the icon centred in it
    int iconSize;
    int gap; // between the column and the text

    // Draws the icon in the box it is given.
    using IconPainter = std::function<void(QPainter&, const QRectF& box)>;

    // Where the text starts, from the line's left.
    int textLeft() const { return column + gap; }
    // Draws the icon and the text at the text's width, the line's top left at topLeft.
    void paint(QPainter& painter, const QPointF& topLeft, int textWidth, const WrappedText& text,
        const QColor& color, const IconPainter& icon) const;
};

} // namespace vellory::app
