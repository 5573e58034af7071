/*
 * Parses a finished PDF, edits each page's dictionary and serialises the result into a new byte
 * vector. All of it runs in one try block, so a failure in parsing, editing or writing reaches the
 * caller as the same export error.
 */
#include "export/pdf/internal/PageBoxes.h"

#include "export/ExportError.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace vellory::PDFRenderer {

std::vector<std::uint8_t> withPageBoxes(const std::vector<std::uint8_t>& pdf, const Rect& trimBox)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("book.pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
        // qpdf repairs damaged files quietly; a repaired book is not the book that was drawn.
        if (document.anyWarnings())
            throw ExportError::failed(ExportFormat::pdf);
        // A PDF rectangle holds two opposite corners, not a corner and a size.
        auto trim = QPDFObjectHandle::newArray(
            QPDFObjectHandle::Rectangle(trimBox.x, trimBox.y, trimBox.maxX(), trimBox.maxY()));
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
            QPDFObjectHandle object = page.getObjectHandle();
            // Each page gets an array of its own, so that a later change to one page's box leaves
            // the others alone.
            object.replaceKey("/TrimBox", trim.shallowCopy());
            object.replaceKey("/BleedBox", page.getMediaBox().shallowCopy());
        }
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // Streams are carried over as they are encoded, not decompressed or compressed anew.
        writer.setStreamDataMode(qpdf_s_preserve);
        writer.write();
        const auto buffer = writer.getBufferSharedPointer();
        const auto* bytes = buffer->getBuffer();
        return {bytes, bytes + buffer->getSize()};
    } catch (const ExportError&) {
        throw;
    } catch (const std::exception&) {
        throw ExportError::failed(ExportFormat::pdf);
    }
}

} // namespace vellory::PDFRenderer
