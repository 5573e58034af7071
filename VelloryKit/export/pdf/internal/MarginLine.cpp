/*
 * Sets a single line of margin text and, when it is too wide, cuts characters from its middle. The
 * cut is found by binary search over the number of grapheme clusters kept, setting each candidate
 * anew to measure it. Cutting at cluster boundaries keeps a letter together with its marks.
 */
#include "export/pdf/internal/MarginLine.h"

#include "export/pdf/internal/ParagraphSetter.h"
#include "platform/text/Graphemes.h"

namespace vellory::PDFRenderer {

namespace {

constexpr std::string_view ellipsis = "\u2026";

// The first keep − keep ÷ 2 characters, "…", and the last keep ÷ 2.
std::string shortened(const std::string& text, const std::vector<std::size_t>& boundaries, std::size_t keep)
{
    const std::size_t clusters = boundaries.size() - 1;
    // An odd count favours the start: keeping 5 of "abcdefgh" gives a head of 3 and a tail of 2,
    // "abc…gh".
    const std::size_t tail = keep / 2;
    const std::size_t head = keep - tail;
    return text.substr(0, boundaries[head]) + std::string(ellipsis)
        + text.substr(boundaries[clusters - tail]);
}

} // namespace

MarginLine MarginLine::make(ParagraphSetter& setter, const std::string& text, const FontSpec& font)
{
    StyledParagraph paragraph;
    paragraph.runs.push_back({text, font, nullptr});
    // The huge width keeps ordinary text from wrapping, as only the first line is used.
    TypesetText::Paragraph set = setter.setParagraph(paragraph, 1e6, font);
    MarginLine line;
    line.line = set.lines.front();
    line.width = line.line.width();
    line.set = std::move(set.set);
    return line;
}

MarginLine MarginLine::fitted(
    ParagraphSetter& setter, const std::string& text, const FontSpec& font, double maxWidth)
{
    MarginLine whole = make(setter, text, font);
    if (whole.width <= maxWidth)
        return whole;
    const std::vector<std::size_t> boundaries = graphemes::boundaries(text);
    const std::size_t clusters = boundaries.size() - 1;
    // Widths grow with the characters kept: find the most that fit.
    std::size_t low = 0;
    std::size_t high = clusters; // keeping all of them does not fit
    std::optional<MarginLine> best;
    while (low < high) {
        // Rounding up guarantees progress: with low 3 and high 4 it tries 4, where rounding down
        // would retry 3 for ever.
        const std::size_t keep = (low + high + 1) / 2;
        if (keep == clusters) {
            high = keep - 1;
            continue;
        }
        MarginLine candidate = make(setter, shortened(text, boundaries, keep), font);
        if (candidate.width <= maxWidth) {
            low = keep;
            best = std::move(candidate);
        } else {
            high = keep - 1;
        }
    }
    if (best && low > 0)
        return std::move(*best);
    // Keeping no characters leaves the ellipsis alone.
    MarginLine token = make(setter, shortened(text, boundaries, 0), font);
    return token.width <= maxWidth ? token : whole;
}

} // namespace vellory::PDFRenderer
