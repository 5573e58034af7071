/*
 * Adds up the bytes of text and of picture data in a document, walking its parts and items with a
 * visitor that knows where each kind of item keeps its words. The HTML writer reserves its output
 * from both sums, and the Markdown and plain text writers start their block buffers from the text
 * sum.
 */
#include "export/writers/internal/DocumentSize.h"

namespace vellory::writers {

namespace {

struct ItemTextSize {
    std::size_t operator()(const ExportDocument::SectionStart& item) const { return item.title.size(); }
    std::size_t operator()(const ExportDocument::Illustration& item) const { return item.caption.size(); }
    std::size_t operator()(const ExportDocument::SectionEnd&) const { return 0; }
    std::size_t operator()(const ExportDocument::SceneBreak&) const { return 0; }
    // Takes every item type without an overload above; one with no text member fails to compile
    // here until it gets its own.
    template<class TextItem> std::size_t operator()(const TextItem& item) const { return item.text.size(); }
};

} // namespace

std::size_t textSize(const ExportDocument& document)
{
    std::size_t size = document.title.size() + document.author.size();
    for (const ExportDocument::Part& part : document.parts) {
        for (const ExportDocument::Item& item : part.items)
            size += std::visit(ItemTextSize {}, item);
    }
    return size;
}

// Counts a picture once, however many illustrations show it.
std::size_t pictureSize(const ExportDocument& document)
{
    std::size_t size = 0;
    for (const ExportDocument::Picture& picture : document.pictures)
        size += picture.bytes().size();
    return size;
}

} // namespace vellory::writers
