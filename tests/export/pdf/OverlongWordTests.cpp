/*
 * Sets paragraphs with words wider than the 300-point frame and checks where their lines break.
 * Three tests typeset straight through typesetParagraph and read each line's offsets and width;
 * the last renders a whole book and reads it back with pdftotext. Line offsets count bytes of the
 * paragraph's text, so they compare directly with std::string sizes and grapheme boundaries.
 */
#include "export/pdf/PDFRenderer.h"
#include "export/pdf/PDFTestSupport.h"
#include "export/pdf/TextEngine.h"
#include "export/pdf/internal/TypesetText.h"
#include "platform/text/Graphemes.h"
#include "support/Repeated.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vellory;
using namespace vellory::PDFRenderer;
using namespace vellory::testing;
using namespace vellory::pdftesting;

namespace {

// The engine ends with this call, so the returned text has to stay usable without it.
std::shared_ptr<const TypesetText> typesetParagraph(
    const std::string& text, TextAlignment alignment = TextAlignment::natural, double indent = 0)
{
    StyledParagraph paragraph;
    paragraph.runs.push_back({text, {"Times New Roman", 12, false, false}, nullptr});
    paragraph.style.alignment = alignment;
    paragraph.style.firstLineIndent = indent;
    StyledText styled;
    styled.append(std::move(paragraph));
    TextEngine engine("en");
    return engine.typeset(std::move(styled), frameWidth);
}

// Characters of every make in a word without a break: letters, an emoji with a skin tone, a letter
// with a combining accent, a family joined by zero-width joiners, a flag.
const std::string mixedWord = repeated(
    "ab\U0001F44D\U0001F3FDce\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1EB\U0001F1F7fg", 300);

} // namespace

TEST(OverlongWords, aWordWiderThanTheLineFillsLinesCutOnlyBetweenCharacters)
{
    for (const double indent : {0.0, 40.0}) {
        const auto text = typesetParagraph(mixedWord, TextAlignment::natural, indent);
        const auto& lines = text->lines();
        ASSERT_GT(lines.size(), 20u);
        const std::vector<std::size_t> boundaries = graphemes::boundaries(mixedWord);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A cut between e and its accent, or inside the joined family, would give a start
            // missing from the boundaries. The search relies on their being in ascending order.
            EXPECT_TRUE(std::binary_search(boundaries.begin(), boundaries.end(), lines[i].start)) << i;
            // Only the first line gives up the indent: with 40 it has 260 points, the others 300.
            const double room = frameWidth - (i == 0 ? indent : 0);
            EXPECT_LE(lines[i].width(), room + 0.01) << i;
            // Full but for less than the widest character, the emoji.
            if (i + 1 < lines.size()) {
                // The last line is left out because it holds whatever remains, however short.
                EXPECT_GT(lines[i].width(), room - 16) << i;
            }
        }
        EXPECT_EQ(lines.front().x, indent);
        EXPECT_EQ(lines.back().end, mixedWord.size());
    }
}

TEST(OverlongWords, theWordStartsALineAndItsRestSharesOneWithTheTextAfterIt)
{
    const std::string word = repeated("abcdefghij", 200);
    const std::string before = "Short words come first ";
    const std::string after = " and the rest follows.";
    const auto text = typesetParagraph(before + word + after);
    const auto& lines = text->lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].start, 0u);
    // The space ending the short words belongs to the first line, so the second starts at byte 23,
    // the long word's first letter.
    EXPECT_EQ(lines[1].start, before.size());
    const TypesetLine& last = lines.back();
    // A start inside the word shows that its tail and the text after it share this line.
    EXPECT_LT(last.start, before.size() + word.size());
    EXPECT_EQ(last.end, before.size() + word.size() + after.size());
    EXPECT_LE(last.width(), frameWidth);
}

TEST(OverlongWords, inAJustifiedParagraphTheLineBeforeTheWordIsJustified)
{
    const std::string words = repeated("the keeper climbed the stair ", 4);
    const auto text = typesetParagraph(
        words + repeated("abcdefghij", 100) + " then words again", TextAlignment::justified);
    const auto& lines = text->lines();
    // The last line of the short words, just before the long one.
    const auto beforeWord = std::find_if(
        lines.begin(), lines.end(), [&](const TypesetLine& line) { return line.end == words.size(); });
    // The matching end counts the trailing space, 116 bytes in all. More text of the paragraph
    // follows this line, so it is stretched to the full width, unlike a paragraph's last line.
    ASSERT_NE(beforeWord, lines.end());
    EXPECT_NEAR(beforeWord->width(), frameWidth, 0.5);
}

TEST(OverlongWords, aLongUnbrokenParagraphReadsBackWholeFromThePDF)
{
    const std::string word = repeated("abcdefghijklmnopqrstuvwxyz", 400);
    const auto document
        = bookOf({sectionStart("sec_a", "Unbroken"), paragraph("Before " + word + " after."), sectionEnd()});
    PageSetup setup;
    setup.trim = TrimSize::a5;
    TemporaryFolder folder;
    const auto path = folder / "unbroken.pdf";
    ExportOptions options;
    // A number at the foot of a page would land in the middle of the word when the pages are read
    // one after another.
    options.pageNumbers = false; // nothing but the text on its pages
    const PagePlan plan = renderToFile(document, options, setup, path);
    EXPECT_GT(plan.pageCount(), 2);
    std::string text = commandOutput({"pdftotext", "-raw", path.string(), "-"});
    // The word's lines end without a hyphen; the space before it ends a line and is not written.
    std::erase_if(text, [](char c) { return c == '\n' || c == '\f' || c == ' '; });
    // The expected text has no spaces because they were stripped from the output too. Searching
    // rather than comparing whole strings leaves room for the chapter title.
    EXPECT_NE(text.find("Before" + word + "after."), std::string::npos) << text.substr(0, 200);
}
