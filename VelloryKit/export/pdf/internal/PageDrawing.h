#pragma once

#include "export/ExportDocument.h"
#include "export/ExportOptions.h"
#include "export/pdf/PDFRenderer.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vellory::PDFRenderer {

class DrawingFaces;

// A PDF of the pages, in order: frames with their inline pictures, picture slots, running heads
// and folios, with the document information of the book. Draws with the faces given, which belong
// to the calling thread, and with a text setter and pictures of its own, so several threads can
// draw different pages of one book at once.
// Throws ExportError::failed(pdf) when cairo cannot make the PDF. Once the progress asks to stop, the
// pages left are not drawn and the PDF, cut short, is only good to be dropped.
std::vector<std::uint8_t> drawPages(std::span<const LaidPage> pages, const Geometry& geometry,
    const ExportDocument& document, const ExportOptions& options, DrawingFaces& faces,
    const ExportProgress& progress = {});

} // namespace vellory::PDFRenderer
