/*
 * Measures and flattens styled text by walking its runs and paragraphs. The running length, the
 * joined text and the paragraph offsets agree because each counts one line feed between
 * neighbouring paragraphs and none after the last.
 */
#include "export/pdf/StyledText.h"

namespace vellory::PDFRenderer {

std::size_t StyledParagraph::length() const
{
    std::size_t total = 0;
    for (const StyledRun& run : runs)
        total += run.text.size();
    return total;
}

std::string StyledParagraph::text() const
{
    std::string text;
    for (const StyledRun& run : runs)
        text += run.text;
    return text;
}

void StyledText::append(StyledParagraph paragraph)
{
    // Paragraphs of 3 and 4 bytes give 3 + (4 + 1) = 8. Counted before the move below empties the
    // paragraph.
    length_ += paragraph.length() + (paragraphs_.empty() ? 0 : 1);
    paragraphs_.push_back(std::move(paragraph));
}

std::string StyledText::text() const
{
    std::string text;
    for (const StyledParagraph& paragraph : paragraphs_) {
        // Compared by address, so an empty first paragraph is still followed by its separator.
        if (&paragraph != &paragraphs_.front())
            text += '\n';
        text += paragraph.text();
    }
    return text;
}

std::vector<std::size_t> StyledText::paragraphOffsets() const
{
    std::vector<std::size_t> offsets;
    offsets.reserve(paragraphs_.size());
    std::size_t offset = 0;
    for (const StyledParagraph& paragraph : paragraphs_) {
        offsets.push_back(offset);
        offset += paragraph.length() + 1;
    }
    return offsets;
}

} // namespace vellory::PDFRenderer
