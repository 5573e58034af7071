/*
 * Draws a PDF in memory: cairo passes its output to a callback that appends it to a byte vector,
 * while the caller's function draws on the surface and context. The bytes are returned only if
 * both drawing and finishing succeeded.
 */
#include "export/pdf/internal/CairoPDF.h"

#include "export/ExportError.h"

#include <cairo-pdf.h>

namespace vellory::PDFRenderer {

namespace {

cairo_status_t appendToBuffer(void* closure, const unsigned char* data, unsigned int length)
{
    auto* buffer = static_cast<std::vector<std::uint8_t>*>(closure);
    buffer->insert(buffer->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::vector<std::uint8_t> drawPDF(
    double width, double height, const std::function<void(cairo_surface_t*, cairo_t*)>& draw)
{
    std::vector<std::uint8_t> bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendToBuffer, &bytes, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(surface, cr);
    // Read before the context is destroyed, which would lose its error.
    const cairo_status_t drawing = cairo_status(cr);
    cairo_destroy(cr);
    // Finishing writes out the rest of the file, so the bytes are complete, and the surface's
    // status final, only after it.
    cairo_surface_finish(surface);
    const cairo_status_t finishing = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawing != CAIRO_STATUS_SUCCESS || finishing != CAIRO_STATUS_SUCCESS)
        throw ExportError::failed(ExportFormat::pdf);
    return bytes;
}

} // namespace vellory::PDFRenderer
