#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace vellory::PDFRenderer {

// A PDF drawn with cairo into memory, every page width × height points: `draw` sets the document's
// information on the surface and draws and shows the pages. Throws ExportError::failed(pdf) when
// cairo cannot make the file.
std::vector<std::uint8_t> drawPDF(
    double width, double height, const std::function<void(cairo_surface_t*, cairo_t*)>& draw);

} // namespace vellory::PDFRenderer
