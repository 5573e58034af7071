#include "export/pdf/internal/TypesetText.h"

#include <algorithm>

namespace vellory::PDFRenderer {

SetLines::~SetLines()
{
    for (GSList* runs : pieceRuns)
        g_slist_free_full(
            runs, [](gpointer run) { pango_glyph_item_free(static_cast<PangoGlyphItem*>(run)); });
    layouts.clear();
}

TypesetText::TypesetText(StyledText text, double width, std::vector<Paragraph> paragraphs)
    : text_(std::move(text))
    , width_(width)
    , paragraphStarts_(text_.paragraphOffsets())
{
    sets_.reserve(paragraphs.size());
    for (std::size_t index = 0; index < paragraphs.size(); ++index) {
        Paragraph& paragraph = paragraphs[index];
        const std::size_t base = paragraphStarts_[index];
        for (TypesetLine line : paragraph.lines) {
            line.paragraph = index;
            line.start += base;
            line.end += base;
            lines_.push_back(line);
        }
        // The separating line feed belongs to the paragraph's last line.
        if (index + 1 < paragraphs.size() && !paragraph.lines.empty())
            lines_.back().end += 1;
        for (MissingGlyph glyph : paragraph.missing) {
            glyph.offset += base;
            missing_.push_back(glyph);
        }
        sets_.push_back(std::move(paragraph.set));
    }
}

std::size_t TypesetText::lineAt(std::size_t offset) const
{
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
        [](std::size_t value, const TypesetLine& line) { return value < line.start; });
    return after == lines_.begin() ? 0 : static_cast<std::size_t>(after - lines_.begin() - 1);
}

double TypesetText::spacingAbove(std::size_t line) const
{
    if (line == 0 || !lines_[line].opensParagraph)
        return 0;
    return paragraphOf(lines_[line - 1]).style.after + paragraphOf(lines_[line]).style.before;
}

} // namespace vellory::PDFRenderer
