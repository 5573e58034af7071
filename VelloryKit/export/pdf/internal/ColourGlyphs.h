#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <vector>

namespace vellory::PDFRenderer {

// Draws the glyphs of one cluster of a colour font (an emoji) as a picture at print resolution,
// positioned as the glyphs are. The PDF writer would draw them as pictures too, but at one pixel
// per point. Each picture is made once and shared by every place, on every page, that shows it.
void drawColourGlyphs(cairo_t* cr, PangoFont* font, cairo_scaled_font_t* scaledFont,
    const std::vector<cairo_glyph_t>& glyphs);

} // namespace vellory::PDFRenderer
