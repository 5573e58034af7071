#pragma once

#include "export/ExportDocument.h"

#include <cairo.h>

#include <map>

namespace vellory::PDFRenderer {

// The book's pictures as cairo surfaces, each decoded once when first drawn and shared by every page
// that shows it, so the PDF holds one image per picture. A JPEG keeps its own bytes, which the PDF
// embeds unchanged.
class PictureSurfaces {
public:
    PictureSurfaces() = default;
    PictureSurfaces(const PictureSurfaces&) = delete;
    PictureSurfaces& operator=(const PictureSurfaces&) = delete;
    ~PictureSurfaces();

    // None when the picture does not decode.
    cairo_surface_t* surfaceFor(const ExportDocument::Picture& picture);

private:
    std::map<const std::vector<std::uint8_t>*, cairo_surface_t*> surfaces_;
};

// Draws the surface scaled into the rectangle (cairo coordinates) with the best filter.
void paintPicture(cairo_t* cr, cairo_surface_t* surface, double x, double y, double width, double height);

} // namespace vellory::PDFRenderer
