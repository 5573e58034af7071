/*
 * Builds small A5 books in memory, has PDFRenderer::impose lay them out on landscape A4 sheets,
 * and reads the sheets back with pdfinfo, pdftotext, qpdf and rendered pixels. Since a book page
 * says little but its own number, the words on a sheet tell which page landed on which half and
 * how far it moved. The plan and the book are made separately, so a test gives both the same page
 * count unless it wants blank halves.
 */
#include "export/ExportError.h"
#include "export/pdf/Imposition.h"
#include "export/pdf/PDFTestSupport.h"
#include "export/pdf/PageRaster.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <regex>
#include <sstream>

using namespace vellory;
using namespace vellory::testing;
using namespace vellory::pdftesting;

namespace {

constexpr double pointsPerMM = 72 / 25.4;
constexpr double a5Width = 148 * pointsPerMM;
constexpr double a5Height = 210 * pointsPerMM;
// The sheet lies on its side, 297 mm across, with the fold at a4Width / 2 = 420.94 points. Each
// half is 148.5 mm wide, half a millimetre more than an A5 page.
constexpr double a4Width = 297 * pointsPerMM;
constexpr double a4Height = 210 * pointsPerMM;

// cairo calls this for one piece of the file after another, so each is added at the end. Returning
// another status would put the surface in an error state.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::vector<std::uint8_t>*>(closure)->insert(
        static_cast<std::vector<std::uint8_t>*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A book of A5 pages, each saying "Page <n>" in large type 40 points in from its left trim edge. With
// a bleed the pages carry a trim box, and `blackPage` is painted black to the edges of its bleed.
std::vector<std::uint8_t> numberedBook(int pages, double bleedMM = 0, int blackPage = 0)
{
    const double bleed = bleedMM * pointsPerMM;
    std::vector<std::uint8_t> bytes;
    // The surface keeps the address of bytes and writes there until it is finished, so the vector
    // must outlive it and is a whole PDF only after cairo_surface_finish.
    cairo_surface_t* surface
        = cairo_pdf_surface_create_for_stream(appendTo, &bytes, a5Width + 2 * bleed, a5Height + 2 * bleed);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 40);
    for (int page = 1; page <= pages; ++page) {
        if (page == blackPage) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
        } else {
            cairo_set_source_rgb(cr, 0, 0, 0);
            // This is where the baseline starts, so the letters stand above the middle of the
            // page. The long-edge test needs that to tell a turned sheet from an upright one.
            cairo_move_to(cr, bleed + 40, bleed + a5Height / 2);
            cairo_show_text(cr, ("Page " + std::to_string(page)).c_str());
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    if (bleed == 0)
        return bytes;
    QPDF pdf;
    // qpdf reads from bytes in place and loads objects when they are needed, so the vector has to
    // stay unchanged until the writer is done.
    pdf.processMemoryFile("book.pdf", reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        page.getObjectHandle().replaceKey("/TrimBox",
            QPDFObjectHandle::newArray(
                QPDFObjectHandle::Rectangle(bleed, bleed, bleed + a5Width, bleed + a5Height)));
    }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

// Four sheets carry 4 × 2 sides × 2 pages = 16 book pages. 37 pages therefore make signatures of
// 4, 4 and 2 sheets: 10 sheets with 20 sides.
SheetPlan imposedPlanOf(std::int64_t pages, DuplexMode duplex, bool instructions = true)
{
    PageSetup page;
    page.trim = TrimSize::a5;
    SheetOptions options;
    options.sheetsPerSignature = 4;
    options.duplex = duplex;
    options.instructions = instructions;
    return SheetPlan::plan(pages, page, options, false);
}

// A field of pdfinfo's report, its value's spaces collapsed.
std::string field(const std::string& info, const std::string& name)
{
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + ":", 0) != 0)
            continue;
        std::istringstream words(line.substr(name.size() + 1));
        std::string value;
        for (std::string word; words >> word;)
            value += (value.empty() ? "" : " ") + word;
        return value;
    }
    return "(no " + name + ")";
}

std::string textOn(const std::filesystem::path& file, int page)
{
    return commandOutput(
        {"pdftotext", "-raw", "-f", std::to_string(page), "-l", std::to_string(page), file.string(), "-"});
}

// "16 | 1": the numbers of the book pages shown on either half of the sheet.
std::string halves(const std::vector<Word>& words)
{
    std::string left;
    std::string right;
    // A word counts as left if it ends at or before the fold, otherwise as right. Words are run
    // together, so stray text on a sheet would spoil the comparison too.
    for (const Word& word : words) {
        if (word.text == "Page")
            continue;
        (word.xMax <= a4Width / 2 ? left : right) += word.text;
    }
    return left + " | " + right;
}

// The left edge of the word "Page" on either half.
std::pair<double, double> pageWordEdges(const std::vector<Word>& words)
{
    std::pair<double, double> edges {-1, -1};
    for (const Word& word : words) {
        if (word.text == "Page")
            (word.xMax <= a4Width / 2 ? edges.first : edges.second) = word.xMin;
    }
    return edges;
}

// Whether the collation bar of the given position (from 0 at the top) is printed across the fold.
bool barAt(const PageRaster& raster, int position)
{
    // The bars start 10 mm down and step by 8 mm, so their middles are at 14, 22 and 30 mm. Black
    // is 0 and white 255; below 64 counts as printed.
    return raster.at(a4Width / 2, 10 * pointsPerMM + (position + 0.5) * 8 * pointsPerMM) < 64;
}

std::filesystem::path saved(const TemporaryFolder& folder, const std::vector<std::uint8_t>& bytes)
{
    // The name is fixed, so a second call with the same folder replaces the first file. What a
    // test wants from one result it must read before saving the next.
    const auto file = folder / "sheets.pdf";
    writeFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return file;
}

TEST(Imposition, aBookOf37PagesOnA4SheetsInSignaturesOfFour)
{
    TemporaryFolder folder;
    const SheetPlan plan = imposedPlanOf(37, DuplexMode::printer);
    // Its summary is the planner's, checked word for word with the planning.
    const auto file = saved(
        folder, PDFRenderer::impose(numberedBook(37), plan, "Owl *Moon* \xE2\x80\x94 \xC3\xA9t\xC3\xA9"));

    const std::string info = commandOutput({"pdfinfo", "-box", file.string()});
    EXPECT_EQ(field(info, "Pages"), "22");
    EXPECT_EQ(field(info, "MediaBox"), "0.00 0.00 841.89 595.28");
    EXPECT_EQ(field(info, "Title"), "Owl Moon \xE2\x80\x94 \xC3\xA9t\xC3\xA9, sheets to fold and bind");
    EXPECT_EQ(field(info, "Creator"), "Vellory");
    EXPECT_NE(commandOutput({"qpdf", "--check", file.string()}).find("No syntax or stream encoding errors"),
        std::string::npos);

    // File page 3 is the front of sheet 1, page 4 its back, and so on; pages past 37 are blank.
    const std::vector<std::string> expected {"16 | 1", "2 | 15", "14 | 3", "4 | 13", "12 | 5", "6 | 11",
        "10 | 7", "8 | 9", "32 | 17", "18 | 31", "30 | 19", "20 | 29", "28 | 21", "22 | 27", "26 | 23",
        "24 | 25", " | 33", "34 | ", " | 35", "36 | 37"};
    // The two halves add up to 17 in the first signature, 49 in the second and 73 in the third.
    // There 33, 34 and 35 would face 40, 39 and 38, which a book of 37 pages lacks, so those
    // halves are blank.
    for (int page = 3; page <= 22; ++page)
        EXPECT_EQ(halves(wordsOnPage(file, page)), expected[std::size_t(page - 3)]) << "file page " << page;

    // Collation bars on the fronts of each signature's outermost sheet, one step lower each time.
    for (const auto& [page, position] : std::vector<std::pair<int, int>> {{3, 0}, {11, 1}, {19, 2}}) {
        const PageRaster raster = renderedPage(file, page);
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(barAt(raster, other), other == position)
                << "file page " << page << ", position " << other << ": "
                << raster.at(a4Width / 2, 10 * pointsPerMM + (other + 0.5) * 8 * pointsPerMM);
    }
    for (const int page : {4, 5, 12, 21})
        EXPECT_FALSE(barAt(renderedPage(file, page), 0) || barAt(renderedPage(file, page), 1))
            << "file page " << page;

    // Creep of 0.1 mm per sheet: sheet k of a signature moves both its pages k × 0.2835 points toward
    // the fold; the outermost sheet of every signature stays.
    const auto outermost = pageWordEdges(wordsOnPage(file, 3));
    // Toward the fold is rightward for the left page and leftward for the right page, hence the
    // opposite subtractions. On file page 9, k is 3, so both words must have moved 0.85 points.
    for (const auto& [page, k] :
        std::vector<std::pair<int, int>> {{5, 1}, {7, 2}, {9, 3}, {11, 0}, {13, 1}, {19, 0}}) {
        const auto edges = pageWordEdges(wordsOnPage(file, page));
        if (page != 19) { // whose left half is blank
            EXPECT_NEAR(edges.first - outermost.first, k * 0.1 * pointsPerMM, 0.002) << "file page " << page;
        }
        EXPECT_NEAR(outermost.second - edges.second, k * 0.1 * pointsPerMM, 0.002) << "file page " << page;
    }
    EXPECT_NEAR(outermost.second, a4Width / 2 + 40, 6) << "the right page starts at the fold";
}

// Eight pages need two sheets: 8 | 1 backed by 2 | 7, then 6 | 3 backed by 4 | 5. A half turn
// swaps left and right, so the backs become 7 | 2 and 5 | 4.
TEST(Imposition, longEdgeBacksAreTurnedAndNothingElseIs)
{
    TemporaryFolder folder;
    const auto longEdge = saved(
        folder, PDFRenderer::impose(numberedBook(8), imposedPlanOf(8, DuplexMode::printerLongEdge), "B"));
    EXPECT_EQ(halves(wordsOnPage(longEdge, 3)), "8 | 1");
    EXPECT_EQ(halves(wordsOnPage(longEdge, 4)), "7 | 2") << "the back of 2 | 7, turned";
    EXPECT_EQ(halves(wordsOnPage(longEdge, 6)), "5 | 4");
    // yMin + yMax is twice the height of a word's middle, measured down from the top, so it is
    // compared with the whole a4Height and not with half of it.
    const auto turned = wordsOnPage(longEdge, 4);
    // The pages' words stand just above the middle of the sheet; turned over, just below it.
    for (const Word& word : turned)
        EXPECT_GT(word.yMin + word.yMax, a4Height) << word.text;
    for (const Word& word : wordsOnPage(longEdge, 3))
        EXPECT_LT(word.yMin + word.yMax, a4Height) << word.text;

    const auto shortEdge
        = saved(folder, PDFRenderer::impose(numberedBook(8), imposedPlanOf(8, DuplexMode::printer), "B"));
    EXPECT_EQ(halves(wordsOnPage(shortEdge, 4)), "2 | 7");
}

TEST(Imposition, instructionsComeFirstWithABackOnlyWhenThePrinterDoesBothSides)
{
    TemporaryFolder folder;
    // The book takes 20 sides in each case. The instructions add two file pages when the printer
    // does both sides, which keeps fronts on odd pages, one when fronts are printed first, and
    // none when they are off.
    const struct {
        DuplexMode duplex;
        bool instructions;
        int pages;
        int firstSheet;
    } cases[] = {
        {DuplexMode::printer, true, 22, 3},
        {DuplexMode::printerLongEdge, true, 22, 3},
        {DuplexMode::frontsThenBacks, true, 21, 2},
        {DuplexMode::printer, false, 20, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstSheet);
        const auto file = saved(
            folder, PDFRenderer::impose(numberedBook(37), imposedPlanOf(37, c.duplex, c.instructions), "B"));
        EXPECT_EQ(field(commandOutput({"pdfinfo", file.string()}), "Pages"), std::to_string(c.pages));
        EXPECT_EQ(halves(wordsOnPage(file, c.firstSheet)), "16 | 1");
        if (c.firstSheet > 1) {
            // The literal is split before the B because B is a hexadecimal digit: joined up, it
            // would be read as part of the escape before it.
            EXPECT_NE(textOn(file, 1).find("How to print and bind \xE2\x80\x9C"
                                           "B\xE2\x80\x9D"),
                std::string::npos);
        }
        if (c.firstSheet == 3) {
            EXPECT_NE(textOn(file, 2).find("The back of the instructions, not part of the book."),
                std::string::npos);
            EXPECT_NE(textOn(file, 2).find("start printing at page 3."), std::string::npos);
        }
    }
}

TEST(Imposition, eachBookPageIsStoredOnceSoTheSheetsAreAboutTheBooksSize)
{
    const std::vector<std::uint8_t> book = numberedBook(37);
    const std::vector<std::uint8_t> sheets
        = PDFRenderer::impose(book, imposedPlanOf(37, DuplexMode::printer, false), "B");
    QPDF pdf;
    pdf.processMemoryFile("sheets.pdf", reinterpret_cast<const char*>(sheets.data()), sheets.size());
    int forms = 0;
    // An object is listed once however many sheets draw it, so this counts the pages stored, not
    // the pages placed.
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
            ++forms;
    }
    EXPECT_EQ(forms, 37);
    EXPECT_LT(sheets.size(), book.size() * 3 / 2) << "book " << book.size() << " bytes";
}

// The book's pages are placed by their trim box, and a picture that bleeds keeps its bleed on the
// outer edges while the fold cuts it.
TEST(Imposition, pagesArePlacedByTheirTrimBoxAndKeepTheirBleed)
{
    TemporaryFolder folder;
    const auto plain = saved(
        folder, PDFRenderer::impose(numberedBook(8), imposedPlanOf(8, DuplexMode::printer, false), "B"));
    const auto plainEdges = pageWordEdges(wordsOnPage(plain, 2));
    const auto bled = saved(folder,
        PDFRenderer::impose(numberedBook(8, 3, 1), imposedPlanOf(8, DuplexMode::printer, false), "B"));
    // With 3 mm of bleed the word sits 8.50 points further in from the corner of the media box.
    // Placing the page by that box would shift it by as much.
    EXPECT_NEAR(pageWordEdges(wordsOnPage(bled, 2)).first, plainEdges.first, 0.002);

    const PageRaster sheet = renderedPage(bled, 1); // front of sheet 1: page 8 | the black page 1
    const double middle = a4Height / 2;
    EXPECT_EQ(sheet.at(a4Width / 2 - 2, middle), 255) << "the bleed stops at the fold";
    EXPECT_EQ(sheet.at(a4Width / 2 + 2, middle), 0);
    // The trim ends at 420.94 + 419.53 = 840.47 points and this sample is at 841.39, so the black
    // here comes from the bleed.
    EXPECT_EQ(sheet.at(a4Width - 0.5, middle), 0) << "past the trim, into the bleed";
    EXPECT_EQ(sheet.at(a4Width / 2 + 100, 0.5), 0);
}

TEST(Imposition, bytesThatAreNotAPDFFailAndMissingPagesStayBlank)
{
    const std::string text = "not a PDF at all";
    try {
        PDFRenderer::impose({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
            imposedPlanOf(8, DuplexMode::printer), "B");
        ADD_FAILURE() << "no error";
    } catch (const ExportError& error) {
        EXPECT_EQ(error, ExportError::failed(ExportFormat::pdf));
    }

    TemporaryFolder folder;
    // The plan expects 8 pages and the book has 3, so the halves for 8, 7 and 6 stay blank beside
    // 1, 2 and 3.
    const auto file = saved(
        folder, PDFRenderer::impose(numberedBook(3), imposedPlanOf(8, DuplexMode::printer, false), "B"));
    EXPECT_EQ(halves(wordsOnPage(file, 1)), " | 1");
    EXPECT_EQ(halves(wordsOnPage(file, 2)), "2 | ");
    EXPECT_EQ(halves(wordsOnPage(file, 3)), " | 3");
}

TEST(Imposition, reportsProgressPerSideAndStopsWhenAsked)
{
    std::vector<double> fractions;
    std::stop_source stop;
    const ExportProgress progress(
        [&](double fraction, std::string_view phase) {
            EXPECT_EQ(phase, "Imposing");
            fractions.push_back(fraction);
            // The stop is asked for inside the fifth report, so impose has to look at the token
            // before it would make a sixth.
            if (fractions.size() == 5)
                stop.request_stop();
        },
        stop.get_token());
    try {
        PDFRenderer::impose(numberedBook(37), imposedPlanOf(37, DuplexMode::printer), "B", progress);
        ADD_FAILURE() << "not cancelled";
    } catch (const ExportError& error) {
        EXPECT_EQ(error, ExportError::cancelled());
    }
    // Twenty sides make steps of a twentieth; the instruction pages do not count. The values are
    // compared exactly: 3 / 20.0 equals 0.15 but 3 * 0.05 does not, so each fraction has to come
    // from a division.
    EXPECT_EQ(fractions, (std::vector<double> {0, 0.05, 0.1, 0.15, 0.2}));
}

} // namespace
