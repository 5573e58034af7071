/*
 * Exports small books to PDF and checks the result against the page plan, which is computed
 * without writing a file. Written files are read back through the pdfinfo and qpdf command line
 * tools, so page counts, titles and syntax are judged by something other than the exporter. Other
 * tests drive the progress callback and its stop token, or choose pages and margins that cannot
 * work, and then check that the folder holds just what it held before. A fixed stamp is passed to
 * each write and render.
 */
#include "export/Exporter.h"
#include "export/ExportError.h"
#include "export/pdf/PDFTestSupport.h"
#include "export/writers/WriterFixtures.h"
#include "support/FileContents.h"
#include "support/FixedTimes.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stop_token>
#include <thread>

namespace vellory {
namespace {

namespace fs = std::filesystem;
using pdftesting::commandOutput;
using testing::namesIn;
using testing::readFile;
using testing::writeFile;

using testing::stamp;

// A5 is only the starting point: tests that need another size change pageSize or give the project
// a page setup of its own, which takes precedence.
ExportOptions pdfOptions(PrintAs printAs = PrintAs::pages)
{
    ExportOptions options;
    options.format = ExportFormat::pdf;
    options.pageSize = PageSize::a5;
    options.printAs = printAs;
    return options;
}

// Reads the number after "Pages:" in pdfinfo's output; stoll skips the padding in between. Without
// such a line the result is -1, which no real page count equals, so the comparison in the caller
// fails.
std::int64_t pagesOf(const fs::path& file)
{
    std::istringstream lines(commandOutput({"pdfinfo", file.string()}));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Pages:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return -1;
}

// Looks for qpdf's own success sentence in the output, so a changed wording in that tool would
// make this return false for a sound file.
bool checksClean(const fs::path& file)
{
    return commandOutput({"qpdf", "--check", file.string()}).find("No syntax or stream encoding errors")
        != std::string::npos;
}

// The sample with a picture-book opening: a spread whose text is far too long for its page.
Project withOverlongSpread()
{
    Project project = testing::nightFerry();
    Section spread;
    spread.id = "sec_spread";
    spread.title = "The crossing";
    spread.kind = SectionKind::spread;
    spread.layout = SectionLayout {
        LayoutKind::textLeftPictureRight, PictureFit::margins, PictureCrop::fill, TextPosition::top};
    // 80 blocks of 69 characters are about 5,500 characters, for a spread that sets its text
    // beside a picture. The amount must stay well above what fits on an A5 page, or the overflow
    // test has nothing to find.
    for (int i = 0; i < 80; ++i) {
        Block block;
        block.id = "blk_sp" + std::to_string(i);
        block.text = SharedText(
            std::string("The ferry leaned into the swell and the lights of the town fell away."));
        spread.blocks.push_back(block);
    }
    project.sections.push_back(spread);
    return project;
}

TEST(ExporterPDF, theSampleAsABookAndAsSheets)
{
    TemporaryFolder folder;
    const Project sample = testing::nightFerry();

    const fs::path book = folder / Exporter::defaultFileName(sample, pdfOptions());
    const auto asBook = Exporter::write(sample, pdfOptions(), book, {}, stamp);
    // The plan and the write lay the book out separately from the same options, so equal page
    // counts below show that the two agree.
    const PagePlan plan = Exporter::pagePlan(sample, pdfOptions());
    EXPECT_EQ(book.filename(), "The Night Ferry.pdf");
    EXPECT_EQ(asBook.sheets, std::nullopt);
    EXPECT_TRUE(asBook.overflow.empty());
    EXPECT_EQ(asBook.bytes, static_cast<std::int64_t>(fs::file_size(book)));
    EXPECT_EQ(pagesOf(book), plan.pageCount());
    EXPECT_TRUE(checksClean(book));

    const fs::path sheets = folder / Exporter::defaultFileName(sample, pdfOptions(PrintAs::sheets));
    const auto asSheets = Exporter::write(sample, pdfOptions(PrintAs::sheets), sheets, {}, stamp);
    EXPECT_EQ(sheets.filename(), "The Night Ferry - sheets.pdf");
    // Stops the test here if there is no sheet plan, since the lines below dereference it.
    ASSERT_TRUE(asSheets.sheets);
    EXPECT_EQ(asSheets.sheets, Exporter::pagePlan(sample, pdfOptions(PrintAs::sheets)).sheets);
    EXPECT_EQ(asSheets.sheets->bookPages, plan.pageCount());
    // Each sheet takes two PDF pages, its front and its back, and the instructions add two more.
    // Five sheets, for example, would give 2 * 5 + 2 = 12 pages.
    EXPECT_EQ(pagesOf(sheets), 2 * asSheets.sheets->sheetCount() + 2)
        << "with the instructions and their back";
    EXPECT_TRUE(checksClean(sheets));
    // The space in " - sheets.pdf" sorts before the dot in ".pdf", which puts the sheets first.
    // The exact list also shows that no temporary file stayed behind.
    EXPECT_EQ(namesIn(folder.path()),
        (std::vector<std::string> {"The Night Ferry - sheets.pdf", "The Night Ferry.pdf"}));
}

// A reader's title bar shows the document's Title: the title without its inline marks, for the book
// and for the sheets.
TEST(ExporterPDF, bothPDFsAreTitledWithoutInlineMarks)
{
    TemporaryFolder folder;
    Project project = testing::nightFerry();
    project.title = "The *Long* Night";
    const auto titleOf = [](const fs::path& file) {
        std::istringstream lines(commandOutput({"pdfinfo", file.string()}));
        for (std::string line; std::getline(lines, line);) {
            // Index 6 is just past "Title:", and the search from there skips the spaces that
            // pdfinfo uses to align its values.
            if (line.rfind("Title:", 0) == 0)
                return line.substr(line.find_first_not_of(' ', 6));
        }
        return std::string();
    };
    Exporter::write(project, pdfOptions(), folder / "book.pdf", {}, stamp);
    Exporter::write(project, pdfOptions(PrintAs::sheets), folder / "sheets.pdf", {}, stamp);
    EXPECT_EQ(titleOf(folder / "book.pdf"), "The Long Night");
    EXPECT_EQ(titleOf(folder / "sheets.pdf"), "The Long Night, sheets to fold and bind");
}

TEST(ExporterPDF, overflowIsReportedAsPagesAndAsSheets)
{
    TemporaryFolder folder;
    const Project project = withOverlongSpread();
    const auto expected = Exporter::pagePlan(project, pdfOptions()).overflow;
    // An assertion rather than an expectation, because front() on an empty list is undefined.
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(expected.front().sectionID, "sec_spread");
    for (const PrintAs printAs : {PrintAs::pages, PrintAs::sheets}) {
        // Both rounds use the same file name, so the second write also replaces an existing PDF.
        // The overflow is the same for both, since it belongs to the book's pages and not to the
        // sheets they are placed on.
        const auto written = Exporter::write(project, pdfOptions(printAs), folder / "Book.pdf", {}, stamp);
        EXPECT_EQ(written.overflow, expected);
    }
}

// The plan asks only what the layout answers: nothing is drawn, whatever format the options name.
TEST(ExporterPDF, thePagePlanIsThePDFsWhateverTheFormat)
{
    const Project sample = testing::nightFerry();
    // Only the format differs from the PDF options. The sheets setting stays on, so the plan must
    // contain sheets although Markdown has none.
    ExportOptions markdown = pdfOptions(PrintAs::sheets);
    markdown.format = ExportFormat::markdown;
    const PagePlan plan = Exporter::pagePlan(sample, markdown);
    EXPECT_EQ(plan, Exporter::pagePlan(sample, pdfOptions(PrintAs::sheets)));
    EXPECT_EQ(plan, Exporter::previewPlan(sample, markdown));
    ASSERT_TRUE(plan.sheets);
    EXPECT_EQ(
        *plan.sheets, Exporter::sheetPlan(plan, Exporter::pageSetup(sample, markdown), markdown.sheets));
    EXPECT_EQ(Exporter::pagePlan(sample, pdfOptions()).sheets, std::nullopt);
}

TEST(ExporterPDF, pagesThatFitNoSheetFailWithThePlannersSentenceAndNothingIsWritten)
{
    TemporaryFolder folder;
    // Two A4 pages side by side are 2 * 210 = 420 mm wide, but an A4 sheet turned sideways offers
    // only 297 mm. An A3 sheet is 420 mm long, hence the advice in the expected sentence.
    ExportOptions options = pdfOptions(PrintAs::sheets);
    options.pageSize = PageSize::a4;
    options.sheets.sheetSize = SheetSize::a4;
    writeFile(folder / "Book.pdf", "old");
    const ExportError expected
        = ExportError::cannotImpose("A A4 sheet cannot hold two A4 pages side by side. Choose A3.");
    // The error is caught by hand because its whole value is compared; EXPECT_THROW would check
    // the type alone.
    try {
        Exporter::write(testing::nightFerry(), options, folder / "Book.pdf", {}, stamp);
        ADD_FAILURE() << "no error";
    } catch (const ExportError& error) {
        EXPECT_EQ(error, expected);
    }
    EXPECT_EQ(readFile(folder / "Book.pdf"), "old");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"Book.pdf"});
    // The plan and the render refuse the same options, so a caller can learn of the problem
    // without choosing a file.
    EXPECT_THROW(Exporter::pagePlan(testing::nightFerry(), options), ExportError);
    EXPECT_THROW(Exporter::render(testing::nightFerry(), options, stamp), ExportError);
}

TEST(ExporterPDF, progressGoesThroughLayoutAndImpositionAndAStopThereLeavesNothing)
{
    TemporaryFolder folder;
    std::vector<std::string> phases;
    std::stop_source stop;
    const ExportProgress progress(
        [&](double, std::string_view phase) {
            // A phase is reported many times with rising fractions, so only a change of phase is
            // recorded.
            if (phases.empty() || phases.back() != phase)
                phases.emplace_back(phase);
            // Stops at the first report of the third phase. If the exporter went on to another
            // phase after that, the list compared below would have a fourth entry.
            if (phase == Exporter::Phase::imposing && phases.size() == 3)
                stop.request_stop();
        },
        stop.get_token());
    EXPECT_THROW(Exporter::write(testing::nightFerry(), pdfOptions(PrintAs::sheets), folder / "Book.pdf", {},
                     stamp, progress),
        ExportError);
    EXPECT_EQ(phases, (std::vector<std::string> {"Preparing", "Laying out pages", "Imposing"}));
    EXPECT_TRUE(namesIn(folder.path()).empty());
}


TEST(ExporterPDF, thePreviewPlanReportsItsLayoutAndStopsWhenAsked)
{
    std::vector<std::pair<double, std::string>> reports;
    const ExportProgress watching(
        [&](double fraction, std::string_view phase) { reports.emplace_back(fraction, std::string(phase)); }, {});
    const PagePlan plan = Exporter::previewPlan(testing::nightFerry(), pdfOptions(PrintAs::sheets), {}, watching);
    EXPECT_EQ(plan, Exporter::pagePlan(testing::nightFerry(), pdfOptions(PrintAs::sheets)));
    ASSERT_FALSE(reports.empty());
    // The comparison is "less than", so equal neighbouring fractions pass and only a step
    // backwards fails.
    EXPECT_TRUE(std::is_sorted(
        reports.begin(), reports.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
    // At least three reports are required from the layout alone, so a preview that reports just
    // its start and end does not pass.
    EXPECT_GT(std::count_if(reports.begin(), reports.end(),
                  [](const auto& report) { return report.second == Exporter::Phase::layingOut; }),
        2);
    EXPECT_EQ(reports.back(), std::make_pair(1.0, std::string(Exporter::Phase::done)));

    // Stopped from another thread once the pages are being laid out.
    std::stop_source stop;
    // The thread is joined inside the callback, so the stop has been requested before the exporter
    // gets control back. That makes the outcome independent of timing.
    const ExportProgress stopping(
        [&](double, std::string_view phase) {
            if (phase == Exporter::Phase::layingOut)
                std::thread([&] { stop.request_stop(); }).join();
        },
        stop.get_token());
    try {
        Exporter::previewPlan(testing::nightFerry(), pdfOptions(), {}, stopping);
        ADD_FAILURE() << "not stopped";
    } catch (const ExportError& error) {
        EXPECT_EQ(error.kind(), ExportError::Kind::cancelled);
    }
}

// Margins that take a whole side of the page leave no text area: the plan and the paged exports say
// so instead of laying the book out on slivers.
TEST(ExporterPDF, marginsThatFillThePageAreRefused)
{
    const std::string sentence
        = "The margins leave no room for text on this page. Make them smaller or the page larger.";
    struct Case {
        const char* name;
        Margins margins;
        bool refused;
    };
    // The page is 50 mm on each side. In the second case the first pair adds up to 30 + 20 = 50
    // and the other to only 10, and one full direction is enough for a refusal. The last case adds
    // up to 24 + 25 = 49 both ways, and the 1 mm left is accepted.
    const Case cases[] {
        {"25 mm of a 50 mm page on every side", {25, 25, 25, 25}, true},
        {"top and bottom only", {30, 20, 5, 5}, true},
        {"inside and outside only", {5, 5, 40, 10}, true},
        {"a little room left", {24, 25, 24, 25}, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TemporaryFolder folder;
        Project project = testing::nightFerry();
        // The project's own setup overrides the A5 of pdfOptions; without it the 50 mm page would
        // not be used.
        project.page = PageSetup {.trim = TrimSize::custom(50, 50), .margins = each.margins};
        if (!each.refused) {
            EXPECT_NO_THROW(Exporter::pagePlan(project, pdfOptions()));
            continue;
        }
        for (const ExportFormat format : {ExportFormat::pdf, ExportFormat::docx}) {
            ExportOptions options = pdfOptions();
            options.format = format;
            const fs::path file = folder / ("Book." + std::string(fileExtension(format)));
            try {
                Exporter::write(project, options, file, {}, stamp);
                ADD_FAILURE() << "written";
            } catch (const ExportError& error) {
                EXPECT_EQ(error.kind(), ExportError::Kind::noRoomForText);
                EXPECT_EQ(error.message(), sentence);
            }
        }
        // Checked before the Markdown export, which does leave a file in this folder.
        EXPECT_TRUE(namesIn(folder.path()).empty());
        try {
            // Sheets are asked for here, yet the margins sentence is expected, so the margins have
            // to be refused before any complaint about the sheet size.
            Exporter::pagePlan(project, pdfOptions(PrintAs::sheets));
            ADD_FAILURE() << "planned";
        } catch (const ExportError& error) {
            EXPECT_EQ(error.message(), sentence);
        }
        // Markdown has no pages and is written all the same.
        ExportOptions markdown = pdfOptions();
        markdown.format = ExportFormat::markdown;
        EXPECT_NO_THROW(Exporter::write(project, markdown, folder / "Book.md", {}, stamp));
    }
}

} // namespace
} // namespace vellory
