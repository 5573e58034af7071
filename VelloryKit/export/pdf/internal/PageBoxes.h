#pragma once

#include "export/pdf/Geometry.h"

#include <cstdint>
#include <vector>

namespace vellory::PDFRenderer {

// The PDF with every page given the trim box and a bleed box equal to its media box, which
// printers read to cut the bled page; cairo cannot write them. Throws ExportError::failed(pdf)
// when the bytes are not a sound PDF.
std::vector<std::uint8_t> withPageBoxes(const std::vector<std::uint8_t>& pdf, const Rect& trimBox);

} // namespace vellory::PDFRenderer
