#pragma once

#include "export/ExportDocument.h"

#include <cstddef>

namespace vellory::writers {

// The bytes of the document's texts, to reserve an output buffer once instead of letting it grow
// by copies.
std::size_t textSize(const ExportDocument& document);

// The bytes of the document's pictures.
std::size_t pictureSize(const ExportDocument& document);

} // namespace vellory::writers
