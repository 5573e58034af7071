#pragma once

#include "export/pdf/Geometry.h"

#include <cstdint>
#include <vector>

namespace vellory::PDFRenderer {

// The book PDF from the PDFs of its parts, drawn apart and given in page order. A picture that
// several parts show is kept once. Pages of a bled book get the trim box and a bleed box equal to
// their media box, which printers read to cut them (cairo cannot write them). One part of an unbled
// book is the book as it is. Throws ExportError::failed(pdf) when a part is not a sound PDF.
std::vector<std::uint8_t> joinedBook(std::vector<std::vector<std::uint8_t>> parts, const Geometry& geometry);

} // namespace vellory::PDFRenderer
