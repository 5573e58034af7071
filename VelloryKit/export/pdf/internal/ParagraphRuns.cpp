#include "export/pdf/internal/ParagraphRuns.h"

#include "export/InlineRun.h"
#include "platform/text/Text.h"

namespace vellory::PDFRenderer {

namespace {

constexpr std::string_view lineSeparator = "\u2028";

// In composed form, so that an accent typed as a letter and a combining mark is set as the one
// character it stands for, in a face that has it, and reads back as that character.
std::string withLineSeparators(std::string_view marked)
{
    const std::string composed = text::nfc(marked);
    std::string out;
    out.reserve(composed.size());
    for (char c : composed) {
        if (c == '\n')
            out += lineSeparator;
        else
            out += c;
    }
    return out;
}

} // namespace

std::vector<StyledRun> paragraphRuns(
    std::string_view markedText, const Look& look, std::string_view family, double size, RunTraits traits)
{
    std::vector<StyledRun> runs;
    for (const InlineRun& run : InlineRun::parse(markedText)) {
        bool bold = run.bold;
        bool italic = run.italic;
        if (traits == RunTraits::italicInverted)
            italic = !italic;
        else if (traits == RunTraits::plain)
            bold = italic = false;
        runs.push_back({withLineSeparators(run.text), look.font(family, size, bold, italic), nullptr});
    }
    return runs;
}

StyledParagraph blockParagraph(std::string_view markedText, const Look& look, const BlockStyle& block)
{
    StyledParagraph paragraph;
    paragraph.runs = paragraphRuns(markedText, look, look.family, look.size(block.points), block.traits);
    paragraph.style = {block.alignment, block.before * look.scale, block.after * look.scale,
        block.indent * look.scale, block.indent * look.scale, block.indent * look.scale, look.lineHeight};
    return paragraph;
}

TextAlignment justifiedUnlessBroken(const Look& look, std::string_view text)
{
    return look.justified && text.find('\n') == std::string_view::npos ? TextAlignment::justified
                                                                       : TextAlignment::natural;
}

} // namespace vellory::PDFRenderer
