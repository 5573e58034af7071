/*
 * Cuts a typeset text into frames of one height, each starting where the last ended. A frame that
 * stops on headings is made again with an earlier end, so those headings open the next one.
 */
#include "export/pdf/Pouring.h"

#include "export/pdf/internal/TypesetText.h"

namespace vellory::PDFRenderer {

namespace {

bool keepsWithNext(const TypesetText& text, std::size_t offset)
{
    return text.paragraphOf(text.lines()[text.lineAt(offset)]).keepWithNext;
}

// Where the unbroken stretch of headings that ends just before `end` begins, not before `start`.
std::size_t keepWithNextStart(const TypesetText& text, std::size_t start, std::size_t end)
{
    std::size_t u = end;
    // The end is exclusive, so u - 1 is the last character before it; each step jumps back over
    // one whole heading.
    while (start < u && keepsWithNext(text, u - 1))
        u = text.paragraphStart(text.lines()[text.lineAt(u - 1)].paragraph);
    return u;
}

} // namespace

std::vector<TextFrame> pour(const std::shared_ptr<const TypesetText>& text, double height)
{
    std::vector<TextFrame> frames;
    const std::size_t length = text->length();
    std::size_t start = 0;
    while (start < length) {
        TextFrame frame = TextFrame::make(text, start, height, TextFrame::Fill::atLeastOneLine);
        if (frame.end() < length) {
            const std::size_t u = keepWithNextStart(*text, start, frame.end());
            // A frame of headings alone stays as it is, since moving them on would leave it empty
            // and the loop would not advance.
            if (start < u && u < frame.end())
                frame = TextFrame::make(text, start, height, TextFrame::Fill::atLeastOneLine, u);
        }
        start = frame.end();
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace vellory::PDFRenderer
