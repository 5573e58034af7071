/*
 * Checks how typeset lines are handed out to frames of limited height. Text is styled through
 * chunks or headingText, broken into lines by TextEngine, and then cut either by pour, which fills
 * frames of one height, or by TextFrame::make, which sets one frame from a given offset. A frame
 * covers a range of the text, and its end is the offset where the next one starts, so joined
 * frames must give the text back. The tests also cover headings kept with their text, picture
 * placement, section lookup and typesetting on several threads.
 */
#include "export/pdf/Chunks.h"
#include "export/pdf/PDFTestSupport.h"
#include "export/pdf/Pouring.h"
#include "export/pdf/TextEngine.h"
#include "export/pdf/TextFrame.h"
#include "export/pdf/internal/TypesetText.h"
#include "support/PictureFixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace vellory;
using namespace vellory::PDFRenderer;
using namespace vellory::testing;
using namespace vellory::pdftesting;

namespace {

// A chapter of every kind of flowing text: headings, marks, indents, line breaks inside a
// paragraph, a word longer than the line, and letters beyond ASCII.
StyledText sampleText(int paragraphs = 60)
{
    // Everything sits in one section, so chunks yields a single group to take the text from. The
    // kinds repeat every six items, with cases 4 and 5 both falling to the ordinary paragraph: the
    // default 60 gives 20 of those and 10 of each other kind.
    std::vector<ExportDocument::Item> items {sectionStart("sec_c", "The *Long* Field")};
    for (int i = 0; i < paragraphs; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 6) {
        case 0:
            items.push_back(ExportDocument::Subheading {2, "Scene " + n});
            break;
        case 1:
            items.push_back(
                ExportDocument::Quote {"A quoted line " + n + ", set in from both sides of the page."});
            break;
        case 2:
            items.push_back(paragraph("Line one of " + n + "\nline two, after a break."));
            break;
        case 3:
            items.push_back(paragraph("Antidisestablishmentarianismoverlongwordthatcannotfitonanyline" + n));
            break;
        default:
            items.push_back(
                paragraph("The keeper climbed the *stair* at dusk; été, naïve, Ωmega — and **the lamp** "
                          "burned on through the long night of paragraph "
                    + n + ", while the gulls wheeled over the harbour."));
        }
    }
    items.push_back(sectionEnd());
    ExportOptions options;
    options.justified = true;
    options.paragraphStyle = ExportParagraphStyle::indented;
    auto chunks = PDFRenderer::chunks(items, {}, Look::fromOptions(options), frameWidth, 400);
    return std::move(std::get<Group>(chunks.at(0)).text);
}

StyledParagraph bodyParagraph(std::string text, const Look& look)
{
    // Going through chunks gives the paragraph the same body style an exported one gets, with no
    // section around it.
    auto chunks = PDFRenderer::chunks({paragraph(std::move(text))}, {}, look, frameWidth, 400);
    return std::get<Group>(chunks.at(0)).text.paragraphs().at(0);
}

std::shared_ptr<const TypesetText> typeset(StyledText text)
{
    TextEngine engine("en", 1);
    std::vector<StyledText> texts;
    texts.push_back(std::move(text));
    return engine.typeset(std::move(texts), frameWidth).front();
}

std::string frameText(const std::string& whole, const TextFrame& frame)
{
    // Start and end are byte offsets and the end is exclusive, so neighbouring frames neither
    // share nor skip a byte. The newline after a paragraph belongs to the frame holding its last
    // line.
    return whole.substr(frame.start(), frame.end() - frame.start());
}

double tallestLine(const TypesetText& text)
{
    double tallest = 0;
    for (const TypesetLine& line : text.lines())
        tallest = std::max(tallest, line.height);
    return tallest;
}

// The bottom of every line of the text set in one endless frame, from its top.
std::vector<double> lineBottoms(const std::shared_ptr<const TypesetText>& text)
{
    // This frame starts at the first line and is high enough for the rest, so index i means the
    // same line in its baselines and in the text's lines.
    const TextFrame all = TextFrame::make(text, 0, 1e9);
    std::vector<double> bottoms;
    for (std::size_t i = 0; i < all.lineCount(); ++i)
        bottoms.push_back(all.baselines[i] + text->lines()[i].descent);
    return bottoms;
}

} // namespace

TEST(FrameSetter, consecutiveFramesShowTheWholeTextOnceInOrder)
{
    const auto text = typeset(sampleText());
    const std::string whole = text->text().text();
    ASSERT_GT(text->lines().size(), 100u);

    const auto frames = pour(text, 200);
    ASSERT_GT(frames.size(), 5u);
    std::string joined;
    for (const TextFrame& frame : frames) {
        joined += frameText(whole, frame);
        EXPECT_LE(usedHeight(frame, 200), 200);
        EXPECT_GT(frame.lineCount(), 0u);
    }
    EXPECT_EQ(joined, whole);

    // Any run of frame heights hands out each line exactly once; a frame too low for the next line is
    // empty and moves nothing on.
    std::mt19937 random(20);
    // Heights start at half the tallest line, so some frames may be too low for the next line.
    // Such a frame ends where it started, and the next height tries the same line again. From the
    // tallest line's height upwards, at least one line must fit.
    const double tallest = tallestLine(*text);
    std::uniform_real_distribution<double> heights(tallest * 0.5, 400);
    std::size_t start = 0;
    joined.clear();
    int frameCount = 0;
    for (; start < whole.size() && frameCount < 1000; ++frameCount) {
        const double height = heights(random);
        const TextFrame frame = TextFrame::make(text, start, height);
        ASSERT_EQ(frame.start(), start);
        if (height >= tallest) {
            ASSERT_GT(frame.lineCount(), 0u);
        }
        joined += frameText(whole, frame);
        start = frame.end();
        // At the end of the text the walk begins again from 0, so the thousand frames cover it
        // with different cuts.
        if (start == whole.size()) {
            EXPECT_EQ(joined, whole);
            start = 0;
            joined.clear();
        }
    }
    // The loop stops early only if a frame ends beyond the text, since an exact end is reset to 0
    // above.
    EXPECT_EQ(frameCount, 1000);
}

TEST(FrameSetter, aTextSetAfterOthersOnSeveralThreadsHasTheLinesItHasAloneOnOne)
{
    const auto alone = typeset(sampleText(400));
    TextEngine engine("en", 4);
    std::vector<StyledText> texts;
    texts.push_back(sampleText(120));
    texts.push_back(sampleText(400));
    const auto batch = engine.start(std::move(texts), frameWidth);
    // This text is not compared; it is there to be set ahead of the one that is.
    batch->take(0);
    const auto after = batch->take(1);
    // Has to stop the test on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(alone->lines().size(), after->lines().size());
    for (std::size_t i = 0; i < alone->lines().size(); ++i) {
        EXPECT_EQ(alone->lines()[i].start, after->lines()[i].start) << i;
        EXPECT_DOUBLE_EQ(alone->lines()[i].x, after->lines()[i].x) << i;
        EXPECT_DOUBLE_EQ(alone->lines()[i].height, after->lines()[i].height) << i;
    }
}

TEST(FrameSetter, aHeadingAtTheFootOfAFrameMovesOnWithTheTextAfterIt)
{
    const Look look = Look::fromOptions(ExportOptions {});
    StyledText text;
    for (const char* line : {"First.", "Second.", "Third."})
        text.append(bodyParagraph(line, look));
    text.append(headingText("Part", 1, look));
    text.append(headingText("Chapter", 2, look));
    text.append(bodyParagraph("After the headings.", look));
    const auto typesetText = typeset(text);
    const std::vector<double> bottoms = lineBottoms(typesetText);
    // Six lines for six paragraphs means each takes one line, so bottoms[3] is the foot of "Part"
    // and bottoms[4] that of "Chapter".
    ASSERT_EQ(bottoms.size(), 6u);

    // Room for both headings but not the paragraph after them: they open the next frame together.
    auto frames = pour(typesetText, bottoms[4] + 1);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].lineCount(), 3u);
    EXPECT_EQ(frameText(text.text(), frames[1]), "Part\nChapter\nAfter the headings.");

    // Only the first heading fits: it moves on alone with what follows.
    frames = pour(typesetText, bottoms[3] + 1);
    // The second frame is as low as the first and may not hold everything left, so the number of
    // frames is open.
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].lineCount(), 3u);
    EXPECT_EQ(frameText(text.text(), frames[1]).substr(0, 5), "Part\n");

    // A frame that would hold nothing but headings keeps them.
    StyledText headingsFirst;
    headingsFirst.append(headingText("Part", 1, look));
    headingsFirst.append(headingText("Chapter", 2, look));
    headingsFirst.append(bodyParagraph("After.", look));
    const auto headingsTypeset = typeset(headingsFirst);
    // There is room for the two headings but not for "After.". Sending both on would leave this
    // frame empty, and the next one, equally high, would face the same choice.
    frames = pour(headingsTypeset, lineBottoms(headingsTypeset)[1] + 1);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frameText(headingsFirst.text(), frames[0]), "Part\nChapter\n");
}

TEST(FrameSetter, anInlinePictureReservesItsPlacedBoxOnTheBaseline)
{
    PictureFixtures fixtures;
    fixtures.makeSolid("wide.png", 8, 4, {200, 30, 30});
    // 200 by 100 pixels are placed at half that in points, 100 by 50, which the expectations below
    // build on.
    const ExportDocument::Picture picture {"picture-001.png",
        std::make_shared<const std::vector<std::uint8_t>>(fixtures.read("wide.png")), "image/png", 200, 100};
    const Look look = Look::fromOptions(ExportOptions {});
    StyledText text;
    text.append(*pictureRun(picture, frameWidth, 400));
    text.append(bodyParagraph("Under the picture.", look));
    const auto typesetText = typeset(text);

    const TextFrame frame = TextFrame::make(typesetText, 0, 500);
    ASSERT_EQ(frame.lineCount(), 2u);
    // The picture's line is exactly as tall as the picture (descent 0, natural line height).
    EXPECT_DOUBLE_EQ(frame.baselines[0], 50);
    // The picture's paragraph asks for 10 points above it, yet the baseline is at 50 and not 60:
    // that space is not applied at the top of a frame.
    EXPECT_DOUBLE_EQ(typesetText->lines()[0].height, 50);
    const auto pictures = frame.pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NEAR(pictures[0].x, (frameWidth - 100) / 2, 0.01); // centred
    EXPECT_DOUBLE_EQ(pictures[0].baseline, 50);
    EXPECT_DOUBLE_EQ(pictures[0].picture->width, 100);
    // The next paragraph follows 16 points below the picture and its own 0 above.
    EXPECT_NEAR(
        frame.baselines[1] - typesetText->lines()[1].height + typesetText->lines()[1].descent, 66, 1e-9);

    // A frame lower than the picture cannot start with it.
    EXPECT_EQ(TextFrame::make(typesetText, 0, 49.9).lineCount(), 0u);
}

TEST(FrameSetter, aFrameBelongsToTheSectionOfItsFirstCharacter)
{
    std::vector<ExportDocument::Item> items;
    for (int s = 0; s < 8; ++s) {
        items.push_back(sectionStart("sec_" + std::to_string(s), "", 2, SectionKind::scene));
        for (int p = 0; p < 3; ++p)
            items.push_back(paragraph("Section " + std::to_string(s) + " paragraph " + std::to_string(p)
                + " runs long enough to take two or three lines of the frame at this width."));
        items.push_back(sectionEnd());
    }
    auto chunks = PDFRenderer::chunks(items, {}, Look::fromOptions(ExportOptions {}), frameWidth, 400);
    StyledText text = std::get<Group>(chunks.at(0)).text;
    const auto offsets = text.paragraphOffsets();
    const auto typesetText = typeset(text);
    std::size_t checked = 0;
    for (const TextFrame& frame : pour(typesetText, 45)) {
        // Finds the paragraph holding the frame's first byte: upper_bound gives the first
        // paragraph starting after it, and one back is the one wanted. With offsets 0, 100 and
        // 200, a frame starting at 100 or at 150 gives index 1. Frames often start in the middle
        // of a paragraph, so an exact match would not do.
        const auto paragraph
            = std::upper_bound(offsets.begin(), offsets.end(), frame.start()) - offsets.begin() - 1;
        EXPECT_EQ(frame.sectionID(), text.paragraphs()[static_cast<std::size_t>(paragraph)].sectionID);
        ++checked;
    }
    // Guards against a pass in which the loop had hardly any frames to check.
    EXPECT_GT(checked, 10u);
}
