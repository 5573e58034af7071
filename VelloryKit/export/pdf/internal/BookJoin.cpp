/*
 * Joins separately drawn PDF parts into one document. add() appends the pages of later parts to
 * the first part's document; finish() then replaces repeated images by their first copy, sets the
 * page boxes of a bled book and writes the result to memory. Parts are parsed only when there is
 * something to join or change, so a lone unbled part passes through as bytes. Failures of the PDF
 * library come out as ExportError.
 */
#include "export/pdf/internal/BookJoin.h"

#include "export/ExportError.h"
#include "export/pdf/internal/PDFReading.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <map>

namespace vellory::PDFRenderer {

namespace {

// What makes two images the same: their encoded data and the keys that say how to read it, and the
// same of their transparency mask.
std::string imageKey(QPDFObjectHandle image)
{
    std::string key;
    // Values are written out resolved, so an entry stored as a reference equals the same entry
    // stored in place. A missing entry adds nothing.
    for (const char* name : {"/Width", "/Height", "/BitsPerComponent", "/ColorSpace", "/Filter",
             "/DecodeParms", "/Decode", "/Interpolate"}) {
        if (image.getDict().hasKey(name))
            key += std::string(name) + image.getDict().getKey(name).unparseResolved();
    }
    // The data is compared as stored, without decoding, so equal pictures encoded differently
    // count as different.
    const auto data = image.getRawStreamData();
    key += '|' + std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()) + '|';
    if (QPDFObjectHandle mask = image.getDict().getKey("/SMask"); mask.isStream())
        key += imageKey(mask);
    return key;
}

// Parts drawn apart each carry their own copy of a picture they share: keep the first.
void shareImages(QPDF& book)
{
    std::map<std::string, QPDFObjectHandle> seen;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(book).getAllPages()) {
        // False asks for the page's own dictionary rather than a copy, so the replacement below
        // takes effect in the document. Pages without image resources are skipped.
        QPDFObjectHandle objects = page.getAttribute("/Resources", false).getKey("/XObject");
        if (!objects.isDictionary())
            continue;
        for (const auto& [name, image] : page.getImages()) {
            const auto [first, inserted] = seen.emplace(imageKey(image), image);
            // One image object used on two pages has the same object number and needs no change. A
            // second copy under another number is swapped for the first under the same name, so
            // the page's drawing commands still find it; the writer then leaves out the copy
            // nothing refers to.
            if (!inserted && !(first->second.getObjGen() == image.getObjGen()))
                objects.replaceKey(name, first->second);
        }
    }
}

} // namespace

BookJoin::BookJoin(const Geometry& geometry)
    : trim_(geometry.trimBox())
    , bleeds_(geometry.bleed > 0)
{
}

BookJoin::~BookJoin() = default;

void BookJoin::add(std::vector<std::uint8_t> part)
{
    // Growing the outer vector moves the inner ones without moving their bytes, so documents
    // already reading them stay valid.
    parts_.push_back(std::move(part));
    // Alone, an unbled book's one part needs nothing done.
    if (parts_.size() == 1 && !bleeds_)
        return;
    try {
        // The first part is parsed late: at once for a bled book, otherwise when a second part
        // arrives.
        if (read_.empty())
            read_.push_back(readPDF(parts_.front()));
        if (parts_.size() == 1)
            return;
        // The first part keeps its document information; the pages of the others join it.
        read_.push_back(readPDF(parts_.back()));
        QPDFPageDocumentHelper pages(*read_.front());
        // False adds the page at the end, which keeps the order of the parts. The source document
        // stays in read_ because its stream data is still needed at writing.
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*read_.back()).getAllPages())
            pages.addPage(page, false);
    } catch (const ExportError&) {
        throw;
    } catch (const std::exception&) {
        throw ExportError::failed(ExportFormat::pdf);
    }
}

std::vector<std::uint8_t> BookJoin::finish()
{
    // Nothing parsed means either no part, which gives empty bytes, or one unbled part, returned
    // unchanged.
    if (read_.empty())
        return parts_.empty() ? std::vector<std::uint8_t> {} : std::move(parts_.front());
    try {
        QPDF& book = *read_.front();
        QPDFPageDocumentHelper pages(book);
        if (parts_.size() > 1)
            shareImages(book);
        if (bleeds_) {
            // A PDF rectangle holds two corners, not a size: an origin of 9, 9 and a size of 400
            // by 600 give 9 9 409 609.
            auto trimBox = QPDFObjectHandle::newArray(
                QPDFObjectHandle::Rectangle(trim_.x, trim_.y, trim_.maxX(), trim_.maxY()));
            for (QPDFPageObjectHelper& page : pages.getAllPages()) {
                QPDFObjectHandle object = page.getObjectHandle();
                // Each page gets an array of its own, so changing one page's box later cannot
                // alter another's.
                object.replaceKey("/TrimBox", trimBox.shallowCopy());
                object.replaceKey("/BleedBox", page.getMediaBox().shallowCopy());
            }
        }
        QPDFWriter writer(book);
        writer.setOutputMemory();
        // Streams are written as they are stored, so pictures are not encoded again.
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
