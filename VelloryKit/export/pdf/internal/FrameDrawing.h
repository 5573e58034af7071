#pragma once

#include "export/pdf/TextFrame.h"
#include "export/pdf/internal/TypesetText.h"

#include <cairo.h>

namespace vellory::PDFRenderer {

class DrawingFaces;

// Shows the frame's lines with the top-left corner of its rectangle at (left, top) in cairo's
// coordinates (y grows downwards). Glyphs go straight to cairo with the text they stand for, so the
// PDF's text can be searched and copied; the fonts are the drawing's own faces of the files pango
// chose, and of the typeset text only its glyphs and the fonts' patterns are read, which lets
// several threads draw pages of one book at once. A character no face has is drawn as an empty
// box. Inline pictures are drawn separately.
void drawFrameText(cairo_t* cr, DrawingFaces& faces, const TextFrame& frame, double left, double top);

// Shows one line with its left end at x and its baseline at baseline, as drawFrameText does.
void drawLine(cairo_t* cr, DrawingFaces& faces, const TypesetLine& line, double x, double baseline);

} // namespace vellory::PDFRenderer
