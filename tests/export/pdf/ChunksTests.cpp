/*
 * Checks how a flat list of document items is cut into chunks: groups of flowing styled text, and
 * fixed spreads that carry their items along as they are. The tests build items with small
 * helpers, pass them to PDFRenderer::chunks with a map of fixed layouts and a look, and compare
 * the result. Styling is compared through describe, which prints a paragraph as one line:
 * alignment, space above and below, indents, line height, keep, section and runs. Section starts
 * are offsets into a group's joined text, where one newline separates paragraphs.
 */
#include "export/pdf/Chunks.h"
#include "export/pdf/PDFTestSupport.h"
#include "support/PictureFixtures.h"

#include <gtest/gtest.h>

using namespace vellory;
using namespace vellory::PDFRenderer;
using namespace vellory::testing;
using namespace vellory::pdftesting;

namespace {

using Items = std::vector<ExportDocument::Item>;
using Starts = std::vector<Group::Start>;

// Many expectations below rest on the defaults this picks up: Times New Roman at 12 points, 8
// points under a body paragraph and a 1.25 line height.
Look timesLook()
{
    return Look::fromOptions(ExportOptions {});
}

// Throws rather than misreads: at() for an index past the end, std::get when the chunk is a
// FixedSpread. The reference points into the vector, which must outlive it.
const Group& groupAt(const std::vector<Chunk>& chunks, std::size_t index)
{
    return std::get<Group>(chunks.at(index));
}

// A real picture file, with the pixel size the document recorded for it.
ExportDocument::Picture pictureOf(
    const std::vector<std::uint8_t>& bytes, std::int64_t width, std::int64_t height)
{
    // Width and height are taken as given, not read from the bytes, so a test can claim 4000 by
    // 3000 pixels for a tiny file or give a size to bytes that do not decode.
    return {"picture-001.png", std::make_shared<const std::vector<std::uint8_t>>(bytes), "image/png", width,
        height};
}

} // namespace

TEST(Chunks, pageOpeningSectionsCloseTheGroupAndEveryParagraphKnowsItsSection)
{
    // Of these sections only sec_c2 passes true as the last argument, which makes it open a page;
    // the others share one group. The scenes have no title, so they add no heading and begin at
    // their first paragraph.
    const Items items {sectionStart("sec_p", "Part One", 1, SectionKind::part),
        sectionStart("sec_c1", "Arrival", 2), sectionStart("sec_s1", "", 3, SectionKind::scene),
        paragraph("First *light*."), paragraph("Second."), sectionEnd(),
        sectionStart("sec_s2", "", 3, SectionKind::scene), paragraph("Third."), sectionEnd(), sectionEnd(),
        sectionStart("sec_c2", "Departure", 2, SectionKind::chapter, true), paragraph("Fourth."),
        sectionEnd(), sectionEnd()};
    const auto chunks = PDFRenderer::chunks(items, {}, timesLook(), 300, 400);
    ASSERT_EQ(chunks.size(), 2u);

    const Group& first = groupAt(chunks, 0);
    EXPECT_EQ(first.text.text(), "Part One\nArrival\nFirst light.\nSecond.\nThird.");
    EXPECT_EQ(describe(first.text),
        (std::vector<std::string> {
            R"(natural 26/8 0,0,0 x1.25 keep @sec_p : "Part One" Times New Roman 22 b)",
            R"(natural 18/8 0,0,0 x1.25 keep @sec_c1 : "Arrival" Times New Roman 17 b)",
            R"(natural 0/8 0,0,0 x1.25 @sec_s1 : "First " Times New Roman 12 "light" Times New Roman 12 i "." Times New Roman 12)",
            R"(natural 0/8 0,0,0 x1.25 @sec_s1 : "Second." Times New Roman 12)",
            R"(natural 0/8 0,0,0 x1.25 @sec_s2 : "Third." Times New Roman 12)",
        }));
    // Counting the newline after each paragraph, "Part One" takes 9 characters, "Arrival" 8,
    // "First light." 13 and "Second." 8, which gives the starts 9, 17 and 38. The emphasis marks
    // are gone before anything is counted.
    EXPECT_EQ(first.starts, (Starts {{"sec_p", 0}, {"sec_c1", 9}, {"sec_s1", 17}, {"sec_s2", 38}}));

    const Group& second = groupAt(chunks, 1);
    EXPECT_EQ(second.text.text(), "Departure\nFourth.");
    // Offsets count from 0 again in a new group. The part is still open here but is not listed
    // twice: a section is recorded where it begins.
    EXPECT_EQ(second.starts, (Starts {{"sec_c2", 0}}));
    EXPECT_EQ(second.text.paragraphs()[1].sectionID, "sec_c2");
}

TEST(Chunks, firstLinesAreIndentedOnlyAfterAParagraph)
{
    ExportOptions options;
    options.paragraphStyle = ExportParagraphStyle::indented;
    // Measures grow with the font size, here by 18 / 12 = 1.5: a level-2 heading goes from 17 to
    // 25.5 points and its spacing from 18/8 to 27/12. The first-line indent is 1.5 × 18 = 27.
    options.fontSize = 18;
    // B and D follow body text and are indented. A opens the section, and C, E and F follow a
    // synopsis, a subheading and a quote, so they start flush.
    const Items items {sectionStart("sec_a"), paragraph("A"), paragraph("B"), ExportDocument::Synopsis {"S"},
        paragraph("C"), paragraph("D"), ExportDocument::Subheading {2, "H"}, paragraph("E"),
        ExportDocument::Quote {"Q"}, paragraph("F"), sectionEnd()};
    const auto chunks = PDFRenderer::chunks(items, {}, Look::fromOptions(options), 300, 400);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(describe(groupAt(chunks, 0).text),
        (std::vector<std::string> {
            R"(natural 0/0 0,0,0 x1.25 @sec_a : "A" Times New Roman 18)",
            R"(natural 0/0 27,0,0 x1.25 @sec_a : "B" Times New Roman 18)",
            R"(natural 12/12 0,0,0 x1.25 @sec_a : "S" Times New Roman 18 i)",
            R"(natural 0/0 0,0,0 x1.25 @sec_a : "C" Times New Roman 18)",
            R"(natural 0/0 27,0,0 x1.25 @sec_a : "D" Times New Roman 18)",
            R"(natural 27/12 0,0,0 x1.25 keep @sec_a : "H" Times New Roman 25.5 b)",
            R"(natural 0/0 0,0,0 x1.25 @sec_a : "E" Times New Roman 18)",
            R"(natural 12/12 42,42,42 x1.25 @sec_a : "Q" Times New Roman 18)",
            R"(natural 0/0 0,0,0 x1.25 @sec_a : "F" Times New Roman 18)",
        }));
}

TEST(Chunks, everyBlockKindHasItsParagraphStyle)
{
    ExportOptions options;
    options.justified = true;
    options.font = ExportFont::georgia;
    options.headingFont = ExportFont::avenirNext;
    // Emphasis turns over the style of its block: in the pull quote and the note, which are italic
    // already, marked words become upright, while in the standfirst they become italic. Neither
    // illustration has a picture, so both print a placeholder, without the colon when the caption
    // is empty.
    const Items items {sectionStart("sec_a"), ExportDocument::Standfirst {"Stand *first*"},
        paragraph("Line one\nline two"), paragraph("Justified **bold**"),
        ExportDocument::PullQuote {"Pull *in*"}, ExportDocument::Note {"Check *this*"},
        ExportDocument::SceneBreak {}, ExportDocument::Illustration {"The keeper", std::nullopt},
        ExportDocument::Illustration {"", std::nullopt}, ExportDocument::Subheading {5, "Small *aside*"},
        sectionEnd()};
    const auto chunks = PDFRenderer::chunks(items, {}, Look::fromOptions(options), 300, 400);
    ASSERT_EQ(chunks.size(), 1u);
    // A line break inside a paragraph becomes U+2028, so both halves stay one paragraph, and it is
    // set natural although justification is on. Its expectation is an ordinary literal because a
    // raw string would keep the escape as typed.
    EXPECT_EQ(describe(groupAt(chunks, 0).text),
        (std::vector<std::string> {
            R"(justified 0/12 0,0,0 x1.25 @sec_a : "Stand " Georgia 14 "first" Georgia 14 i)",
            "natural 0/8 0,0,0 x1.25 @sec_a : \"Line one\u2028line two\" Georgia 12",
            R"(justified 0/8 0,0,0 x1.25 @sec_a : "Justified " Georgia 12 "bold" Georgia 12 b)",
            R"(centred 10/16 28,28,28 x1.25 @sec_a : "Pull " Georgia 15 i "in" Georgia 15)",
            R"(justified 0/8 14,14,14 x1.25 @sec_a : "[Author note: Check " Georgia 12 i "this" Georgia 12 "]" Georgia 12 i)",
            R"(centred 10/18 0,0,0 x1.25 @sec_a : "* * *" Georgia 12)",
            R"(centred 8/14 28,28,28 x1.25 @sec_a : "[Illustration: The keeper]" Georgia 12 i)",
            R"(centred 8/14 28,28,28 x1.25 @sec_a : "[Illustration]" Georgia 12 i)",
            R"(natural 18/8 0,0,0 x1.25 keep @sec_a : "Small " Avenir Next 12 b i "aside" Avenir Next 12 b)",
        }));
}

TEST(Chunks, aFixedSectionBecomesOneSpreadWithTheSectionsWaitingForAPlace)
{
    const SectionLayout layout {LayoutKind::pictureLeftTextRight, PictureFit::margins};
    const Items spreadItems {sectionStart("sec_spread", "Spread", 1, SectionKind::spread, true),
        sectionStart("sec_inner", "Inner", 2, SectionKind::scene), paragraph("Inside."), sectionEnd(),
        ExportDocument::Illustration {"Fox", std::nullopt}, sectionEnd()};
    // sec_empty has neither title nor text, so there is no character it could begin at. It waits
    // for the next thing printed, which is the spread, and is not added to the group before it.
    Items items {sectionStart("sec_c1", "One"), paragraph("a"), sectionEnd(),
        sectionStart("sec_empty", "", 1, SectionKind::section), sectionEnd()};
    items.insert(items.end(), spreadItems.begin(), spreadItems.end());
    for (const auto& item :
        {sectionStart("sec_c2", "Two", 1, SectionKind::chapter, true), paragraph("b"), sectionEnd()})
        items.push_back(item);

    const auto chunks = PDFRenderer::chunks(items, {{"sec_spread", layout}}, timesLook(), 300, 400);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(groupAt(chunks, 0).text.text(), "One\na");
    EXPECT_EQ(groupAt(chunks, 0).starts, (Starts {{"sec_c1", 0}}));
    // The spread keeps its whole range of items, from its section's start to the matching end.
    // sec_inner appears among those items but not in the starts.
    EXPECT_EQ(std::get<FixedSpread>(chunks[1]),
        (FixedSpread {"sec_spread", layout, spreadItems, {"sec_empty", "sec_spread"}}));
    // The spread's inner section was never laid out on its own, and the next chapter starts afresh.
    EXPECT_EQ(groupAt(chunks, 2).text.text(), "Two\nb");
    EXPECT_EQ(groupAt(chunks, 2).starts, (Starts {{"sec_c2", 0}}));
    EXPECT_EQ(groupAt(chunks, 2).text.paragraphs()[1].sectionID, "sec_c2");
}

TEST(Chunks, sectionsWithoutTextBeginWithTheNextTextOrAtTheEndOfTheLastChunk)
{
    // Untitled sections before a heading begin at the heading's first character.
    const Items beforeHeading {sectionStart("sec_p", "", 1, SectionKind::part), sectionStart("sec_c", "", 2),
        ExportDocument::Subheading {3, "Heading"}, sectionEnd(), sectionEnd()};
    auto chunks = PDFRenderer::chunks(beforeHeading, {}, timesLook(), 300, 400);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(groupAt(chunks, 0).starts, (Starts {{"sec_p", 0}, {"sec_c", 0}}));
    // Both sections start at 0, but the paragraph belongs to the innermost one open.
    EXPECT_EQ(groupAt(chunks, 0).text.paragraphs()[0].sectionID, "sec_c");

    // Trailing empty sections in the open group, and after a page-opening one closed it.
    const Items trailing {sectionStart("sec_c1", "One"), paragraph("a"), sectionEnd(),
        sectionStart("sec_x", "", 1, SectionKind::section), sectionEnd(),
        sectionStart("sec_y", "", 1, SectionKind::chapter, true), sectionEnd()};
    chunks = PDFRenderer::chunks(trailing, {}, timesLook(), 300, 400);
    ASSERT_EQ(chunks.size(), 1u);
    // "One\na" is 5 characters long, so offset 5 is the end of the text, one past its last
    // character. sec_y opens a page but prints nothing, so no empty group is made for it.
    EXPECT_EQ(groupAt(chunks, 0).starts, (Starts {{"sec_c1", 0}, {"sec_x", 5}, {"sec_y", 5}}));

    // After a spread they join the spread's starts.
    const Items afterSpread {sectionStart("sec_s", "", 1, SectionKind::spread), paragraph("Text"),
        sectionEnd(), sectionStart("sec_z", "", 1, SectionKind::chapter, true), sectionEnd()};
    chunks = PDFRenderer::chunks(
        afterSpread, {{"sec_s", SectionLayout {LayoutKind::textLeftPictureRight}}}, timesLook(), 300, 400);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(std::get<FixedSpread>(chunks[0]).starts, (std::vector<std::string> {"sec_s", "sec_z"}));

    // A book with nothing to print has no chunk at all.
    EXPECT_TRUE(
        PDFRenderer::chunks({sectionStart("sec_e"), sectionEnd()}, {}, timesLook(), 300, 400).empty());
}

TEST(Chunks, picturesAreShrunkToTheBoxAndNeverEnlarged)
{
    PictureFixtures fixtures;
    // The file stays 8 by 6 pixels whatever a case claims, so the placed sizes must come from the
    // recorded ones.
    fixtures.makeSolid("small.png", 8, 6, {30, 60, 90});
    const auto png = fixtures.read("small.png");
    struct Case {
        std::int64_t width;
        std::int64_t height;
        double placedWidth;
        double placedHeight;
    };
    // The natural size is half the pixels in points; 0.75 × 500 = 375 does not bind for the first.
    for (const Case c :
        {Case {4000, 3000, 300, 225}, Case {200, 100, 100, 50}, Case {600, 1600, 140.625, 375}}) {
        // Proportions are kept and the tighter limit wins. 4000 × 3000 halves to 2000 × 1500 and
        // shrinks by 0.15 to 300 × 225. 600 × 1600 halves to 300 × 800, which fits the width but
        // not the height, and shrinks by 375 / 800 to 140.625 × 375.
        const auto run = pictureRun(pictureOf(png, c.width, c.height), 300, 375);
        ASSERT_TRUE(run);
        EXPECT_EQ(describe(*run),
            "centred 10/16 0,0,0 x1 : \"\uFFFC\" Times New Roman 12 picture " + formatNumber(c.placedWidth)
                + "x" + formatNumber(c.placedHeight));
    }

    // Bytes that are not a picture print the placeholder with its caption instead.
    const std::vector<std::uint8_t> broken {0x89, 'P', 'N', 'G', 'x'};
    EXPECT_FALSE(pictureRun(pictureOf(broken, 100, 100), 300, 375));
    const Items items {sectionStart("sec_a"),
        ExportDocument::Illustration {"Gulls", pictureOf(broken, 100, 100)},
        ExportDocument::Illustration {"Shown", pictureOf(png, 200, 100)}, sectionEnd()};
    const auto chunks = PDFRenderer::chunks(items, {}, timesLook(), 300, 375);
    ASSERT_EQ(chunks.size(), 1u);
    // A picture that prints is a single U+FFFC in the text, and its caption "Shown" is left out.
    EXPECT_EQ(groupAt(chunks, 0).text.text(), "[Illustration: Gulls]\n\uFFFC");
}

TEST(Chunks, headingItalicTurnsOverFromLevelFive)
{
    const Look look = timesLook();
    EXPECT_EQ(describe(headingText("Plain *it*", 1, look)),
        R"(natural 26/8 0,0,0 x1.25 keep : "Plain " Times New Roman 22 b "it" Times New Roman 22 b i)");
    // At level 5 the heading is already bold italic, so the marked word loses the italic and keeps
    // the bold.
    EXPECT_EQ(describe(headingText("Plain *it*", 5, look)),
        R"(natural 18/8 0,0,0 x1.25 keep : "Plain " Times New Roman 12 b i "it" Times New Roman 12 b)");

    // Headings hold their own 1.25 line height even when the look asks for 2.
    Look doubleSpaced = look;
    doubleSpaced.lineHeight = 2;
    EXPECT_DOUBLE_EQ(headingText("H", 2, doubleSpaced).style.lineHeightMultiple, 1.25);
}
