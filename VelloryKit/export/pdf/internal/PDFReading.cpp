/*
 * Parses PDF bytes from memory with qpdf and hands the document to the caller only when qpdf found
 * nothing to complain of.
 */
#include "export/pdf/internal/PDFReading.h"

#include "export/ExportError.h"

#include <stdexcept>

namespace vellory::PDFRenderer {

std::unique_ptr<QPDF> readPDF(std::span<const std::uint8_t> bytes)
{
    auto pdf = std::make_unique<QPDF>();
    // This only stops qpdf printing warnings; they are still recorded for anyWarnings below.
    pdf->setSuppressWarnings(true);
    try {
        pdf->processMemoryFile("book.pdf", reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } catch (const std::runtime_error&) {
        throw ExportError::failed(ExportFormat::pdf);
    }
    if (pdf->anyWarnings())
        throw ExportError::failed(ExportFormat::pdf);
    return pdf;
}

} // namespace vellory::PDFRenderer
