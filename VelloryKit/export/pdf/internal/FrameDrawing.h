#pragma once

#include "export/pdf/TextFrame.h"

#include <cairo.h>

namespace vellory::PDFRenderer {

// Shows the frame's lines with the top-left corner of its rectangle at (left, top) in cairo's
// coordinates (y grows downwards). Inline pictures are drawn separately: pango draws nothing for them.
void drawFrameText(cairo_t* cr, const TextFrame& frame, double left, double top);

} // namespace vellory::PDFRenderer
