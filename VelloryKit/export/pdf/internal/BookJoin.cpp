#include "export/pdf/internal/BookJoin.h"

#include "export/ExportError.h"
#include "export/pdf/internal/PDFReading.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <map>
#include <memory>

namespace vellory::PDFRenderer {

namespace {

// What makes two images the same: their encoded data and the keys that say how to read it, and the
// same of their transparency mask.
std::string imageKey(QPDFObjectHandle image)
{
    std::string key;
    for (const char* name : {"/Width", "/Height", "/BitsPerComponent", "/ColorSpace", "/Filter",
             "/DecodeParms", "/Decode", "/Interpolate"}) {
        if (image.getDict().hasKey(name))
            key += std::string(name) + image.getDict().getKey(name).unparseResolved();
    }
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
        QPDFObjectHandle objects = page.getAttribute("/Resources", false).getKey("/XObject");
        if (!objects.isDictionary())
            continue;
        for (const auto& [name, image] : page.getImages()) {
            const auto [first, inserted] = seen.emplace(imageKey(image), image);
            if (!inserted && !(first->second.getObjGen() == image.getObjGen()))
                objects.replaceKey(name, first->second);
        }
    }
}

} // namespace

std::vector<std::uint8_t> joinedBook(std::vector<std::vector<std::uint8_t>> parts, const Geometry& geometry)
{
    const bool bleeds = geometry.bleed > 0;
    if (parts.size() == 1 && !bleeds)
        return std::move(parts.front());
    try {
        // The first part keeps its document information; the pages of the others join it. Their
        // files stay open until the book is written, which copies their objects.
        std::vector<std::unique_ptr<QPDF>> read_;
        for (const auto& part : parts)
            read_.push_back(readPDF(part));
        QPDF& book = *read_.front();
        QPDFPageDocumentHelper pages(book);
        for (std::size_t p = 1; p < read_.size(); ++p) {
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*read_[p]).getAllPages())
                pages.addPage(page, false);
        }
        if (parts.size() > 1)
            shareImages(book);
        if (bleeds) {
            const Rect trim = geometry.trimBox();
            auto trimBox = QPDFObjectHandle::newArray(
                QPDFObjectHandle::Rectangle(trim.x, trim.y, trim.maxX(), trim.maxY()));
            for (QPDFPageObjectHelper& page : pages.getAllPages()) {
                QPDFObjectHandle object = page.getObjectHandle();
                object.replaceKey("/TrimBox", trimBox.shallowCopy());
                object.replaceKey("/BleedBox", page.getMediaBox().shallowCopy());
            }
        }
        QPDFWriter writer(book);
        writer.setOutputMemory();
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
