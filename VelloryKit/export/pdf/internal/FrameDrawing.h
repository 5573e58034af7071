#pragma once

#include "export/pdf/TextFrame.h"

#include <cairo.h>

namespace vellory::PDFRenderer {

// Shows the frame's lines with the top-left corner of its rectangle at (left, top) in cairo's
// coordinates (y grows downwards). Glyphs go straight to cairo with the text they stand for, so the
// PDF's text can be searched and copied; nothing of the fonts but their cairo faces is touched,
// which lets several threads draw pages set with the same fonts at once. A character no face has
// is drawn as an empty box. Inline pictures are drawn separately.
void drawFrameText(cairo_t* cr, const TextFrame& frame, double left, double top);

} // namespace vellory::PDFRenderer
