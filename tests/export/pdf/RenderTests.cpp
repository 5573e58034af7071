/*
 * Renders made-up books to PDF and checks the result from the outside, by the words and boxes that
 * wordsOnPage reads back, by what pdfinfo, pdfimages and qpdf print, and by the raw bytes. A test
 * builds a document with bookOf, sets its options and page setup, and either keeps the bytes from
 * render or has written() put a file in a TemporaryFolder for the tools to open. Positions are in
 * points with y growing downwards from the top edge, and lineAt uses them to pick out the running
 * head or the folio. The tools must be installed, since the expected strings follow the layout of
 * their output.
 */
#include "export/ExportError.h"
#include "export/pdf/PDFRenderer.h"
#include "export/pdf/PDFTestSupport.h"
#include "pictures/ImageSupport.h"
#include "support/PictureFixtures.h"
#include "platform/files/FileError.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <regex>

using namespace vellory;
using namespace vellory::PDFRenderer;
using namespace vellory::testing;
using namespace vellory::pdftesting;

namespace {

// The words of the line at the top of the page (the running head) and the lowest (the folio).
std::string lineAt(const std::vector<Word>& words, bool top)
{
    // The start values lie beyond any page, so the first word replaces them. With no words the
    // result is an empty line.
    double y = top ? 1e9 : -1;
    for (const Word& word : words)
        y = top ? std::min(y, word.yMax) : std::max(y, word.yMax);
    std::string line;
    for (const Word& word : words) {
        // Words belong to one line when their lower edges agree within half a point. They are
        // joined in the order of the list, so the line reads as the list has them.
        if (std::abs(word.yMax - y) < 0.5)
            line += (line.empty() ? "" : " ") + word.text;
    }
    return line;
}

std::filesystem::path written(const TemporaryFolder& folder, const std::string& name,
    const ExportDocument& document, const ExportOptions& options, const PageSetup& setup)
{
    const auto path = folder / name;
    renderToFile(document, options, setup, path);
    return path;
}

} // namespace

// The sizes are A5, 419.53 by 595.28 points, with 3 mm (8.50 points) added on each side: 419.53 +
// 2 * 8.50 gives the media width 436.54. The trim box starts at 8.50 and ends at 8.50 + 419.53 =
// 428.03 across and 603.78 up.
TEST(Render, aBledBookHasTrimAndBleedBoxesOnEveryPage)
{
    TemporaryFolder folder;
    const auto document
        = bookOf(joined({chapter("sec_a", "Arrival", 12), chapter("sec_b", "Departure", 12)}), true);
    const Rendered rendered = render(document, ExportOptions {}, a5Setup(true, 3));
    writeFile(folder / "bled.pdf", std::string(rendered.bytes.begin(), rendered.bytes.end()));

    const std::string count = std::to_string(rendered.plan.pageCount());
    // pdfinfo pads its columns with runs of spaces. Squeezing each run to one space lets the lines
    // be compared with plain strings whatever the width of the numbers.
    const std::string boxes = std::regex_replace(
        commandOutput({"pdfinfo", "-box", "-f", "1", "-l", count, (folder / "bled.pdf").string()}),
        std::regex(" +"), " ");
    for (int page = 1; page <= rendered.plan.pageCount(); ++page) {
        // The space after the number keeps "Page 1 " from matching the line of page 12.
        const std::string prefix = "Page " + std::to_string(page) + " ";
        EXPECT_NE(boxes.find(prefix + "MediaBox: 0.00 0.00 436.54 612.29\n"), std::string::npos) << page;
        EXPECT_NE(boxes.find(prefix + "TrimBox: 8.50 8.50 428.03 603.78\n"), std::string::npos) << page;
        EXPECT_NE(boxes.find(prefix + "BleedBox: 0.00 0.00 436.54 612.29\n"), std::string::npos) << page;
    }
    EXPECT_NE(boxes.find("Pages: " + count + "\n"), std::string::npos);
    EXPECT_NE(commandOutput({"qpdf", "--check", (folder / "bled.pdf").string()})
                  .find("No syntax or stream encoding errors"),
        std::string::npos);

    // Without bleed the media box is the trim and no page boxes are written.
    const Rendered plain = render(document, ExportOptions {}, a5Setup(true));
    EXPECT_EQ(std::string(plain.bytes.begin(), plain.bytes.end()).find("/TrimBox"), std::string::npos);
    // Bleed lies outside the trim, so it must not move any text: both books have the same number
    // of pages.
    EXPECT_EQ(plain.plan.pageCount(), rendered.plan.pageCount());
}

TEST(Render, theRunningHeadCarriesThePageNumberAndReplacesTheFolio)
{
    TemporaryFolder folder;
    const auto document = bookOf(chapter("sec_a", "Arrival", 100));
    ExportOptions options;
    options.runningHeader = true;
    const auto path = written(folder, "heads.pdf", document, options, a5Setup(true));
    const Geometry geometry = Geometry::fromPageSetup(a5Setup(true));

    // With facing pages the even page 12 is a verso and the odd page 11 a recto, so the two
    // together cover both alignments of the head.
    const auto verso = wordsOnPage(path, 12);
    EXPECT_EQ(lineAt(verso, true), "Author / The Long Field / 12");
    // The bare number must be gone from the foot, or the page would carry it twice.
    EXPECT_NE(lineAt(verso, false), "12");
    EXPECT_NEAR(verso.front().xMin, geometry.textArea(PageSide::verso).x, 0.5); // flush left on a verso
    // Its baseline is half the 25 mm top margin below the top edge; the box reaches the descent below it.
    EXPECT_NEAR(verso.front().yMax, 25 * mm / 2 + 0.216 * 10, 0.5);

    const auto recto = wordsOnPage(path, 11);
    EXPECT_EQ(lineAt(recto, true), "Author / The Long Field / 11");
    const Rect area = geometry.textArea(PageSide::recto);
    // Starts at 0 so that a page without the word "11" fails the check below. If several words
    // match, the last one counts.
    double headEnd = 0;
    for (const Word& word : recto) {
        if (word.text == "11")
            headEnd = word.xMax;
    }
    EXPECT_NEAR(headEnd, area.maxX(), 0.5); // flush right on a recto

    // Turning page numbers off shortens the head but must not bring the folio back: the number is
    // missing at the top and at the foot.
    options.pageNumbers = false;
    const auto unnumbered = wordsOnPage(written(folder, "unnumbered.pdf", document, options, a5Setup(true)), 12);
    EXPECT_EQ(lineAt(unnumbered, true), "Author / The Long Field");
    EXPECT_EQ(lineAt(unnumbered, false).find("12"), std::string::npos);
}

TEST(Render, foliosSitAtTheOuterEdgeOfFacingPagesAndCentredOtherwise)
{
    TemporaryFolder folder;
    const auto document = bookOf(chapter("sec_a", "Arrival", 30));
    const Geometry facing = Geometry::fromPageSetup(a5Setup(true));
    const auto facingPDF = written(folder, "facing.pdf", document, ExportOptions {}, a5Setup(true));
    const auto verso = wordsOnPage(facingPDF, 2);
    // Stops the test here if the lowest line is not the folio, because the position checks take
    // the last word of the page to be it.
    ASSERT_EQ(lineAt(verso, false), "2");
    EXPECT_NEAR(verso.back().xMin, facing.textArea(PageSide::verso).x, 0.5);
    // Its baseline is half the 25 mm bottom margin less 4 points above the bottom edge.
    EXPECT_NEAR(verso.back().yMax, 595.28 - (25 * mm / 2 - 4) + 0.216 * 10, 0.5);
    const auto recto = wordsOnPage(facingPDF, 3);
    ASSERT_EQ(lineAt(recto, false), "3");
    EXPECT_NEAR(recto.back().xMax, facing.textArea(PageSide::recto).maxX(), 0.5);

    const auto single = wordsOnPage(written(folder, "single.pdf", document, ExportOptions {}, a5Setup(false)), 2);
    ASSERT_EQ(lineAt(single, false), "2");
    // The middle of the folio is compared with the middle of the whole page, 419.53 / 2 = 209.77,
    // not with an edge of the text area.
    EXPECT_NEAR((single.back().xMin + single.back().xMax) / 2, 419.53 / 2, 0.5);
}

TEST(Render, aHeadTooLongForTheTextAreaIsShortenedInTheMiddle)
{
    TemporaryFolder folder;
    auto document = bookOf(chapter("sec_a", "Arrival", 3));
    document.title
        = "A Very Long Title About the Keeper of the Lighthouse and All the Gulls of the Northern Harbour";
    ExportOptions options;
    options.runningHeader = true;
    const auto words = wordsOnPage(written(folder, "long.pdf", document, options, a5Setup(false)), 1);
    const std::string head = lineAt(words, true);
    // The ellipsis must fall within the title: the next two checks require the author at the start
    // and the page number at the end to survive whole.
    EXPECT_NE(head.find("\u2026"), std::string::npos) << head;
    EXPECT_EQ(head.substr(0, 9), "Author / ");
    EXPECT_EQ(head.substr(head.size() - 4), " / 1");
    const Rect area = Geometry::fromPageSetup(a5Setup(false)).textArea(PageSide::recto);
    for (const Word& word : words) {
        // The head is the first line on the page, so the words level with the first word are the
        // ones that must stay inside the text area. Half a point is allowed for rounding.
        if (std::abs(word.yMax - words.front().yMax) < 0.5) {
            EXPECT_GE(word.xMin, area.x - 0.5);
            EXPECT_LE(word.xMax, area.maxX() + 0.5);
        }
    }
}

TEST(Render, theDocumentInformationNamesTitleAuthorAndCreator)
{
    auto document = bookOf(chapter("sec_a", "Arrival", 1));
    // The asterisks mark emphasis. The information dictionary holds plain text, so they must be
    // gone from the title there.
    document.title = "*Owl* Moon";
    TemporaryFolder folder;
    std::string info = commandOutput(
        {"pdfinfo", written(folder, "a.pdf", document, ExportOptions {}, a5Setup(false)).string()});
    EXPECT_NE(info.find("Title:           Owl Moon\n"), std::string::npos);
    EXPECT_NE(info.find("Author:          A. N. Author\n"), std::string::npos);
    EXPECT_NE(info.find("Creator:         Vellory\n"), std::string::npos);

    document.author.clear();
    info = commandOutput(
        {"pdfinfo", written(folder, "b.pdf", document, ExportOptions {}, a5Setup(false)).string()});
    // An empty author leaves the entry out altogether instead of writing an empty one.
    EXPECT_EQ(info.find("Author:"), std::string::npos);
}

TEST(Render, aJPEGIsEmbeddedOnceUnchangedForEveryPageThatShowsIt)
{
    PictureFixtures fixtures;
    fixtures.makeSolid("photo.jpg", 600, 400, {40, 90, 160});
    const auto bytes = fixtures.read("photo.jpg");
    // The three illustrations share this one byte vector through the shared pointer, although the
    // Picture itself is copied into each.
    const ExportDocument::Picture photo {
        "picture-001.jpg", std::make_shared<const std::vector<std::uint8_t>>(bytes), "image/jpeg", 600, 400};
    // A long book is drawn in parts at once; the photo opens the first chapter and closes the last.
    std::vector<ExportDocument::Item> items;
    for (int c = 0; c < 3; ++c) {
        // The middle chapter is made long so that the first and last photo land far apart in the
        // book.
        auto pages = chapter("sec_" + std::to_string(c), "Chapter", c == 1 ? 600 : 1);
        // Goes in ahead of the chapter's last item, so that item still closes the chapter.
        pages.insert(pages.end() - 1, ExportDocument::Illustration {"A photo", photo});
        items.insert(items.end(), pages.begin(), pages.end());
    }
    TemporaryFolder folder;
    const auto path = written(folder, "photos.pdf", bookOf(items), ExportOptions {}, a5Setup(false));
    std::istringstream list(commandOutput({"pdfimages", "-list", path.string()}));
    std::string line;
    // The first two lines pdfimages prints are the column names and a rule, so they are read and
    // dropped.
    std::getline(list, line);
    std::getline(list, line);
    std::set<std::string> objects;
    std::set<int> pages;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
        // The columns are read by position. The object number tells whether two pages draw the
        // same image object or two copies of it.
        fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object;
        // "jpeg" shows that the stream is still JPEG data and was not decoded and packed again.
        EXPECT_EQ(enc, "jpeg") << line;
        EXPECT_EQ(width + "x" + height, "600x400");
        objects.insert(object);
        pages.insert(std::stoi(page));
    }
    EXPECT_EQ(pages.size(), 3u);
    // Three pages but one object means the image is shared. The last photo must lie beyond page 80
    // for the book to be long enough, and the page numbers sampled below are fractions of that
    // last page.
    EXPECT_GT(*pages.rbegin(), 80);
    EXPECT_EQ(objects.size(), 1u);
    // The parts are joined in order: every page keeps its folio.
    for (const int page :
        {1, *pages.rbegin() / 3, *pages.rbegin() / 2, *pages.rbegin() / 2 + 1, *pages.rbegin()})
        EXPECT_EQ(lineAt(wordsOnPage(path, page), false), std::to_string(page));
    // The JPEG's own bytes are in the file.
    const std::string pdf = readFile(path);
    EXPECT_NE(pdf.find(std::string(bytes.begin(), bytes.end())), std::string::npos);
    EXPECT_NE(commandOutput({"qpdf", "--check", path.string()}).find("No syntax or stream encoding errors"),
        std::string::npos);
}

TEST(Render, aFailedWriteLeavesNoFileBehind)
{
    TemporaryFolder folder;
    const auto document = bookOf(chapter("sec_a", "Arrival", 2));
    // The parent folder does not exist, so the write has to fail, and it must not create that
    // folder on the way.
    const auto target = folder / "missing" / "book.pdf";
    EXPECT_THROW(renderToFile(document, ExportOptions {}, a5Setup(false), target), FileError);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    const auto done = folder / "book.pdf";
    const PagePlan plan = renderToFile(document, ExportOptions {}, a5Setup(false), done);
    EXPECT_EQ(readFile(done).substr(0, 5), "%PDF-");
    EXPECT_EQ(plan.pageCount(), 1);
    // Exactly one entry in the folder means that a successful write leaves no temporary file
    // beside the book.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(Render, textInEveryScriptReadsBackFromThePDF)
{
    // Right-to-left words, combining marks, ligatures and a character no face has, in one paragraph.
    const auto document = bookOf({sectionStart("sec_a", "Mixed"),
        paragraph("Shalom \u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD and \u0645\u0631\u062D\u0628\u0627 "
                  "\u0628\u0627\u0644\u0639\u0627\u0644\u0645, then fine flow office affine, a box "
                  "\U00100000 here. "
                  "\u03A9mega caf\u00E9."),
        sectionEnd()});
    TemporaryFolder folder;
    const auto path = written(folder, "mixed.pdf", document, ExportOptions {}, a5Setup(false));
    std::string text;
    for (const Word& word : wordsOnPage(path, 1))
        text += word.text;
    // Spaces are dropped because a reader may split words differently around marks and changes of
    // direction.
    std::erase(text, ' ');
    // Hebrew and Arabic are looked for letter by letter, so the order in which the reader returns
    // them does not matter. The Latin words are looked for in full, so each ligature has to read
    // back as its separate letters.
    for (const char* expected : {"Shalom", "fineflowofficeaffine", "\u03A9megacaf\u00E9.", "\u05E9", "\u05DD",
             "\u0645", "\u0639", "box\U00100000here."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
}

TEST(Render, theMarginFontFollowsTheBodySizeWithinNineToFourteenPoints)
{
    TemporaryFolder folder;
    const auto document = bookOf(chapter("sec_a", "Arrival", 2));
    // The folio's box is as tall as its font's ascent and descent: its height measures the size.
    const auto folioHeight = [&](std::int64_t fontSize) {
        ExportOptions options;
        options.fontSize = fontSize;
        const auto words = wordsOnPage(
            written(folder, std::to_string(fontSize) + ".pdf", document, options, a5Setup(false)), 1);
        // The folio is the last word on the page.
        return words.back().yMax - words.back().yMin;
    };
    const double twelve = folioHeight(12);
    // The margin size is the body size times 10/12, held between 9 and 14. A 12-point body gives
    // 10; 8 would give 6.67 and is raised to 9; 18 would give 15 and is lowered to 14. Dividing by
    // the height at 12 cancels the font's own proportions. Rounded to half points, 11 would give
    // 9.0 and a ratio of 0.90, outside the tolerance around 0.917.
    EXPECT_NEAR(folioHeight(8) / twelve, 9.0 / 10, 0.01);
    EXPECT_NEAR(folioHeight(18) / twelve, 14.0 / 10, 0.01);
    EXPECT_NEAR(folioHeight(28) / twelve, 14.0 / 10, 0.01);
    // Between the bounds the size is not rounded to half points: 11 gives 9.17.
    EXPECT_NEAR(folioHeight(11) / twelve, 10.0 * 11 / 12 / 10, 0.01);
}
