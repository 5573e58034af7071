#pragma once

#include "model/records/Dimensions.h"
#include "model/records/PageSetup.h"
#include "model/records/PageSide.h"

namespace vellory::PDFRenderer {

// A rectangle in PDF points: (x, y) is its lower-left corner, y grows upwards.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// The page in points, derived once from a page setup. Page coordinates have their origin at the
// bottom left of the media box.
struct Geometry {
    Dimensions trim; // the finished page
    double bleed = 0; // added on each side of the trim
    double top = 0;
    double bottom = 0;
    double inside = 0; // spine side with facing pages; the left margin of every page without
    double outside = 0;
    bool facing = false;

    // Margins are capped so that the text block keeps at least a third of the page in each direction.
    static Geometry fromPageSetup(const PageSetup& setup);

    double textWidth() const { return trim.width - inside - outside; }
    double textHeight() const { return trim.height - top - bottom; }
    Rect mediaBox() const { return {0, 0, trim.width + 2 * bleed, trim.height + 2 * bleed}; }
    Rect trimBox() const { return {bleed, bleed, trim.width, trim.height}; }
    // The text block of a page on the given side.
    Rect textArea(PageSide side) const;

    friend bool operator==(const Geometry&, const Geometry&) = default;
};

} // namespace vellory::PDFRenderer
