#include "export/pdf/internal/FrameDrawing.h"

#include "export/pdf/internal/TypesetText.h"

#include <pango/pangocairo.h>

namespace vellory::PDFRenderer {

void drawFrameText(cairo_t* cr, const TextFrame& frame, double left, double top)
{
    const auto& lines = frame.text->lines();
    for (std::size_t index = 0; index < frame.lineCount(); ++index) {
        const TypesetLine& line = lines[frame.firstLine + index];
        cairo_move_to(cr, left + line.x, top + frame.baselines[index]);
        pango_cairo_show_layout_line(cr, line.line);
    }
}

} // namespace vellory::PDFRenderer
