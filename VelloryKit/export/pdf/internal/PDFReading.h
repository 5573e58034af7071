#pragma once

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <memory>
#include <span>

namespace vellory::PDFRenderer {

// A PDF of ours read back with qpdf. The bytes must outlive it: objects copied from it into another
// file are read when that file is written. qpdf repairs damaged files quietly, and a repaired file
// is not the one that was drawn, so a warning fails as an error does: ExportError::failed(pdf).
std::unique_ptr<QPDF> readPDF(std::span<const std::uint8_t> bytes);

} // namespace vellory::PDFRenderer
