#include "book/ExportPageSection.h"
#include "book/ExportSheet.h"
#include "book/ExportSheetKit.h"
#include "book/MarginFields.h"
#include "book/TrimPicker.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "export/EffectivePageSetup.h"
#include "export/ExportError.h"
#include "export/ExportOptions.h"
#include "overview/PagesTestSupport.h"
#include "store/PictureOperations.h"
#include "support/FileContents.h"
#include "support/LargeProject.h"
#include "support/TemporaryFolder.h"
#include "support/ToolRun.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <sstream>

using namespace editortest;
using namespace sheettest;
using vellory::testing::namesIn;
using vellory::testing::readFile;
using vellory::testing::writeFile;

namespace {

namespace fs = std::filesystem;

constexpr const char* chapterOne = "sec_aaaaaaaa";
constexpr const char* chapterTwo = "sec_aaaaaaab";

Project harbour()
{
    auto project = makeProject(projectID,
        {makeChapter(chapterOne, "Chapter 1", {makeBlock("blk_aaaaaaaa", "The ferry left at dawn.")}),
            makeChapter(chapterTwo, "Chapter 2", {makeBlock("blk_aaaaaaab", "The harbour lights went out.")})});
    project.kind = ProjectKind::novel;
    return project;
}

// A non-zero exit status is recorded as a failure together with the tool's output, but the text is
// still returned and the test goes on.
std::string toolOutput(const std::vector<std::string>& arguments)
{
    const auto result = vellory::testing::runTool(arguments, fs::temp_directory_path());
    EXPECT_EQ(result.status, 0) << result.output;
    return result.output;
}

// Searching backwards from position 0 matches only at the start of a line. For "Pages:   12" the
// rest after six characters is "   12", and stoll skips the blanks and gives 12. Without such a
// line the result is -1, which no real page count equals.
std::int64_t pdfPages(const fs::path& file)
{
    std::istringstream lines(toolOutput({"pdfinfo", file.string()}));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Pages:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return -1;
}

class ExportActionTest : public EditorTest {
protected:
    ExportSheet& openSheet(const Project& project = harbour(), std::optional<SidebarItem> selection = {},
        const std::function<void(ExportOptions&)>& change = {})
    {
        // The project is opened only when there is no model yet. A second call in the same test
        // therefore ignores its project argument and keeps the edited project and its undo
        // history; a test that wants another project resets the model first.
        if (!model)
            open(project);
        // Without a change function nothing is stored, so the sheet opens on whatever an earlier
        // export in the test left saved. With one, the options start again from the novel's
        // defaults.
        if (change) {
            auto options = ExportOptions::defaults(ProjectKind::novel);
            change(options);
            options.save(projectID, home.defaults());
        }
        sheet = std::make_unique<ExportSheet>(*model, *this->project(), selection);
        // The test builds the sheet itself, so it also sets the flag that tells whether the sheet
        // is open. Several tests check that a finished export clears it and that a cancelled or
        // failed one does not.
        model->setShowingExport(true);
        sheet->setSaveDialog(
            [this](QWidget*, const QString& name, const QString& extension, const fs::path& start) {
                dialogs.push_back({name, extension});
                folders.push_back(start);
                return answer;
            });
        return *sheet;
    }

    // Presses "Export…" and waits for the export to end.
    void exportNow(QPushButton* button = nullptr)
    {
        // The spy is set up before the click so that an export that ends quickly is not missed.
        QSignalSpy ended(sheet.get(), &ExportSheet::exportEnded);
        (button ? button : sheet->exportButton())->click();
        // With no dialog shown or a cancelled one no export starts, and waiting for its end would
        // only run into the timeout.
        if (dialogs.empty() || !answer)
            return;
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
        settle();
    }

    // Loads the options from the store on each call, so values taken before and after an export
    // can be compared.
    ExportOptions saved() { return ExportOptions::load(projectID, ProjectKind::novel, home.defaults()); }
    ExportPageSection& page() const { return *sheet->pageSection(); }

    pagestest::ScopedDefaultLocale locale;
    ::TemporaryFolder folder;
    std::vector<std::pair<QString, QString>> dialogs; // name and extension of each dialog shown
    std::vector<fs::path> folders; // and the folder it started in
    std::optional<fs::path> answer;
    // Declared last and so destroyed first: its dialog callback writes to the lists above and
    // reads answer, and its export may still use the folder.
    std::unique_ptr<ExportSheet> sheet;
};

TEST_F(ExportActionTest, aCancelledDialogChangesNothing)
{
    // The second chapter is both the selection and the saved part to export, which is why the
    // suggested file name below carries the chapter's title.
    openSheet(harbour(), SidebarItem::section(chapterTwo), [](ExportOptions& options) {
        options.format = ExportFormat::pdf;
        options.sectionID = chapterTwo;
    });
    // The typed margin leaves a page change waiting in the sheet. Cancelling must not write it
    // back, so further down there is no undo step and the project has no page setup.
    typeInto(page().marginFields()->linkedField(), QStringLiteral("18"));
    const auto before = saved();
    exportNow();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, QStringLiteral("Harbour Lights - Chapter 2.pdf"));
    EXPECT_EQ(dialogs[0].second, QStringLiteral("pdf"));
    EXPECT_FALSE(undo->canUndo());
    EXPECT_FALSE(project()->page);
    EXPECT_EQ(saved(), before);
    EXPECT_TRUE(namesIn(folder.path()).empty());
    EXPECT_TRUE(model->showingExport());
    EXPECT_FALSE(sheet->state().error);
}

TEST_F(ExportActionTest, theDialogStartsInTheDocumentsFolderThenWhereTheProjectWasLastExported)
{
    // The desktop names the documents folder (XDG user dirs).
    const auto homeFolder = folder / "home";
    // The folder is deliberately not called Documents, so a fixed folder name would not pass. The
    // entry in user-dirs.dirs is relative to HOME, which is why HOME is set to the same parent.
    fs::create_directories(homeFolder / "Papers");
    home.environment().set("HOME", homeFolder.string());
    fs::create_directories(home.path() / "config");
    writeFile(home.path() / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    openSheet(harbour(), {}, [](ExportOptions& options) { options.format = ExportFormat::plainText; });
    const auto out = folder / "out";
    fs::create_directories(out);
    answer = out / "chosen name.txt";
    exportNow();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0], homeFolder / "Papers") << "the first time";
    ASSERT_TRUE(fs::exists(*answer));

    // Opened without a change function, the sheet starts from the plain text format the first
    // export saved, and so suggests a .txt name.
    openSheet();
    exportNow();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1], out) << "where it went the last time";
    EXPECT_EQ(dialogs[1].first, QStringLiteral("Harbour Lights.txt")) << "named after the project";

    // A cancelled dialog changes nothing; a folder that has gone is not offered.
    answer.reset();
    openSheet();
    exportNow();
    EXPECT_EQ(folders[2], out);
    fs::remove_all(out);
    openSheet();
    exportNow();
    // The lists are not cleared between dialogs, so the fourth dialog of this test is at index 3.
    EXPECT_EQ(folders[3], homeFolder / "Papers");
}

TEST_F(ExportActionTest, thePageSetupIsWrittenBackOnlyWhenItDiffers)
{
    // Untouched: no step, and the project still has no page setup of its own.
    openSheet(harbour(), {}, [](ExportOptions& options) { options.format = ExportFormat::pdf; });
    answer = folder / "book.pdf";
    exportNow();
    EXPECT_TRUE(fs::exists(*answer));
    EXPECT_FALSE(model->showingExport());
    EXPECT_FALSE(undo->canUndo());
    EXPECT_FALSE(project()->page);

    // Changed margins: one undoable "Change Page Setup", before the file is written.
    openSheet();
    // Typing into the linked field sets all four sides at once, as the margins of 18 below show.
    typeInto(page().marginFields()->linkedField(), QStringLiteral("18"));
    exportNow();
    ASSERT_TRUE(project()->page);
    EXPECT_EQ(project()->page->margins, (Margins {18, 18, 18, 18}));
    EXPECT_EQ(undo->undoActionName(), "Change Page Setup");
    undo->undo();
    // One undo empties the history, which proves that the export added exactly one step.
    EXPECT_FALSE(undo->canUndo());
    EXPECT_FALSE(project()->page);
}

TEST_F(ExportActionTest, theOptionsAreSavedOnSuccessWithThePageSizeAndMarginOfThePage)
{
    // The trim and margins go into the project; pageSize and margin are what the saved options
    // must hold after the export.
    struct Case {
        const char* name;
        TrimSize trim;
        Margins margins;
        PageSize pageSize;
        double margin;
    };
    // The options saved before say A5 and 30 mm.
    const Case cases[] {
        {"US Letter, all 18", TrimSize::letter, {18, 18, 18, 18}, PageSize::letter, 18},
        {"custom, unequal", TrimSize::custom(150, 220), {20, 20, 25, 15}, PageSize::a5, 30},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // openSheet keeps an existing model, so without this reset the second case would run on
        // the first case's project.
        model.reset();
        auto project = harbour();
        project.page = PageSetup {.trim = each.trim, .margins = each.margins};
        openSheet(project, {}, [](ExportOptions& options) {
            options.format = ExportFormat::docx;
            options.pageSize = PageSize::a5;
            options.marginMM = 30;
        });
        answer = folder / "book.docx";
        exportNow();
        // Letter is also a page size of the options, and 18 on all sides is a single margin, so
        // both are saved. A trim of 150 by 220 has no such page size and 20, 20, 25, 15 no single
        // margin, so the earlier A5 and 30 remain.
        EXPECT_EQ(saved().pageSize, each.pageSize);
        EXPECT_EQ(saved().marginMM, each.margin);
        EXPECT_EQ(saved().format, ExportFormat::docx);
        EXPECT_EQ(sheet->state().options.marginMM, 30) << "the sheet's own options stay";
    }
}

TEST_F(ExportActionTest, aFailedExportShowsWhyKeepsTheTargetAndSavesNothing)
{
    // Sheets that no paper holds: the exporter refuses after the page setup went back.
    openSheet(harbour(), {}, [](ExportOptions& options) {
        options.format = ExportFormat::pdf;
        options.printAs = PrintAs::sheets;
    });
    answer = folder / "book.pdf";
    // The old content shows whether a failed export touches the file it was meant to replace.
    writeFile(*answer, "old");
    choose(page().trimPicker()->menu(), QStringLiteral("Custom"));
    // Two pages of 300 mm side by side need 600 mm, more than the sheets on offer measure. The new
    // width is also a page change, which is stored before the exporter fails.
    typeInto(page().trimPicker()->widthField(), QStringLiteral("300"));
    const auto before = saved();
    exportNow();
    // An ASSERT and not an EXPECT, because the lines below read the text inside the optional.
    ASSERT_TRUE(sheet->state().error);
    EXPECT_TRUE(sheet->state().error->startsWith(QStringLiteral("The export failed. ")));
    EXPECT_TRUE(sheet->errorLabel()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->errorLabel()->text(), *sheet->state().error);
    EXPECT_TRUE(model->showingExport());
    EXPECT_EQ(saved(), before);
    EXPECT_EQ(readFile(*answer), "old");
    // The target must be the sole entry in the folder, so a temporary file left behind by the
    // failure would show up here.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"book.pdf"});
    // The page setup written first stays, and can be undone.
    EXPECT_EQ(undo->undoActionName(), "Change Page Setup");
    EXPECT_TRUE(sheet->form()->isEnabled());
}

TEST_F(ExportActionTest, cutTextIsReportedAndExportAgainAsksForTheFileAgain)
{
    openSheet(harbour(), {}, [](ExportOptions& options) { options.format = ExportFormat::pdf; });
    sheet->setWriter([](const Project&, const ExportOptions&, const fs::path& file, const PictureLoader&, Instant,
                         const ExportProgress&) {
        Exporter::Written written;
        written.url = file;
        // The entries are out of book order and the last id belongs to no section. The report
        // keeps the given order, says "1 line" but "3 lines", and calls the unknown section "A
        // section".
        written.overflow = {{chapterTwo, 3, 9, ""}, {chapterOne, 1, 9, ""}, {"sec_gone0000", 2, 9, ""}};
        return written;
    });
    answer = folder / "mine.pdf";
    exportNow();
    const QString report = QStringLiteral("Saved. Some text is too long for its page even set smaller, and "
                                          "the end was cut: Chapter 2 (3 lines over), "
                                          "Chapter 1 (1 line over), A section (2 lines over). Shorten it, or "
                                          "set those sections to flowing text, "
                                          "and export again.");
    EXPECT_EQ(sheet->state().overflowNote, report);
    EXPECT_EQ(sheet->overflowLabel()->text(), report);
    EXPECT_TRUE(sheet->overflowLabel()->isVisibleTo(sheet.get()));
    EXPECT_TRUE(model->showingExport());
    EXPECT_EQ(saved().format, ExportFormat::pdf);
    // After such a report the two buttons change roles: the cancel button exports again and the
    // export button closes the sheet. That is why the next export is started from the cancel
    // button.
    EXPECT_EQ(sheet->cancelButton()->text(), QStringLiteral("Export Again\u2026"));
    EXPECT_EQ(sheet->exportButton()->text(), QStringLiteral("Done"));

    // Again: the dialog offers the suggested name, not the file chosen before.
    exportNow(sheet->cancelButton());
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].first, QStringLiteral("Harbour Lights.pdf"));
    sheet->exportButton()->click();
    EXPECT_FALSE(model->showingExport());
}

// The file the long export replaces, and the long book itself: about 400 pages of A5.
class LongExportTest : public ExportActionTest {
protected:
    void SetUp() override
    {
        auto project = vellory::testdata::makeLargeProject();
        // The options are stored under projectID, so the large book takes that id to be opened
        // with them.
        project.id = projectID;
        project.page = PageSetup {.trim = TrimSize::a5};
        // Cut to about 400 pages.
        project.sections = CowList<Section>(std::vector<Section>(project.sections.begin(), project.sections.begin() + 3));
        // The sheet is opened and the answer set, but the export is left to the tests. exportNow
        // would return only after the end, too late to stop anything.
        openSheet(project, {}, [](ExportOptions& options) {
            options.format = ExportFormat::pdf;
            options.printAs = PrintAs::sheets;
        });
        answer = folder / "long.pdf";
        writeFile(*answer, "old");
    }
};

TEST_F(LongExportTest, theBarShowsTheWindowKeepsDrawingAndStoppingEndsItPromptly)
{
    QSignalSpy ended(sheet.get(), &ExportSheet::exportEnded);
    // A main-thread timer, as the window's drawing is. How long the main thread may be held is
    // measured by the pages benchmark; here it must keep turning while the book is made.
    int ticks = 0;
    QTimer tick;
    tick.setInterval(5);
    // The timer fires only while the main thread's event loop turns, so the count tells whether
    // the export blocks it.
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    sheet->exportButton()->click();
    ASSERT_TRUE(sheet->exporting());
    tick.start();
    EXPECT_FALSE(sheet->form()->isEnabled());
    // The progress row stays hidden at first and appears after a delay, so a short export does not
    // flash it.
    EXPECT_FALSE(sheet->progressRow()->isVisibleTo(sheet.get()));
    // Also ends when the export does. An export that is too quick then fails at the next check
    // with a clear message instead of waiting for the timeout.
    ASSERT_TRUE(waitFor([&] { return sheet->progressRow()->isVisibleTo(sheet.get()) || !sheet->exporting(); }));
    ASSERT_TRUE(sheet->exporting()) << "the export should take longer than the bar's delay";
    // Well into the book: pages are being laid out and drawn on other threads.
    ASSERT_TRUE(waitFor([&] { return sheet->progressBar()->value() > 300 || !sheet->exporting(); }));
    ASSERT_TRUE(sheet->exporting());
    tick.stop();
    // At one tick every 5 ms, ten ticks need about 50 ms of a turning event loop. The export takes
    // far longer, so a busy machine does not fail this.
    EXPECT_GE(ticks, 10) << "the main thread stood still while the book was made";

    const auto stop = std::chrono::steady_clock::now();
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
    // Pages already being drawn finish first; the rest of the book is never made.
    EXPECT_LT(std::chrono::steady_clock::now() - stop, std::chrono::seconds(5));
    settle();

    // Stopped: the old file, no temporary, nothing saved, no error, the sheet still open.
    EXPECT_EQ(readFile(*answer), "old");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"long.pdf"});
    // SetUp saved sheets, so this is the value from before the export.
    EXPECT_EQ(saved().printAs, PrintAs::sheets);
    EXPECT_FALSE(sheet->state().error);
    EXPECT_TRUE(model->showingExport());
    EXPECT_TRUE(sheet->form()->isEnabled());
    EXPECT_FALSE(sheet->progressRow()->isVisibleTo(sheet.get()));
}

TEST_F(LongExportTest, closingTheSheetStopsTheExportAndWaitsForIt)
{
    sheet->exportButton()->click();
    ASSERT_TRUE(sheet->exporting());
    // qWait keeps events running, so the export gets under way before the sheet is destroyed.
    QTest::qWait(100);
    // Destroying the sheet has to block until the worker has stopped. The checks below look at the
    // folder at once, and a worker still running could leave a temporary file there or replace the
    // target.
    sheet.reset();
    EXPECT_EQ(readFile(*answer), "old");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"long.pdf"});
}

// Exports as the author meets them, with the real exporter, opened with the tools readers use.
class ExportEndToEndTest : public ExportActionTest {};

TEST_F(ExportEndToEndTest, pdfPagesHaveThePlansPageCount)
{
    openSheet(harbour(), {}, [](ExportOptions& options) { options.format = ExportFormat::pdf; });
    answer = folder / "Harbour Lights.pdf";
    exportNow();
    ASSERT_TRUE(fs::exists(*answer));
    // The options the export saved are used again for the plan, so the plan and the file rest on
    // the same settings.
    auto options = saved();
    EXPECT_EQ(pdfPages(*answer), Exporter::previewPlan(*project(), options).pageCount());
    EXPECT_NE(toolOutput({"qpdf", "--check", answer->string()}).find("No syntax or stream encoding errors"),
        std::string::npos);
    // With a umask of 022 a file made with mode 0666 gets 0644, which others can read. Under a
    // umask of 077 this check would fail.
    EXPECT_EQ(fs::status(*answer).permissions() & fs::perms::others_read, fs::perms::others_read)
        << "an exported file is shared as the umask says, not private like the library";
}

TEST_F(ExportEndToEndTest, pdfSheetsAreOfferedAsSheets)
{
    openSheet(harbour(), {}, [](ExportOptions& options) {
        options.format = ExportFormat::pdf;
        options.printAs = PrintAs::sheets;
        // Without the instructions the PDF holds just the two sides of each sheet, so three sheets
        // would give six pages.
        options.sheets.instructions = false;
    });
    answer = folder / "sheets.pdf";
    exportNow();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, QStringLiteral("Harbour Lights - sheets.pdf"));
    ASSERT_TRUE(fs::exists(*answer));
    const auto plan = Exporter::previewPlan(*project(), saved());
    ASSERT_TRUE(plan.sheets);
    EXPECT_EQ(pdfPages(*answer), 2 * plan.sheets->sheetCount());
    EXPECT_FALSE(model->showingExport());
}

TEST_F(ExportEndToEndTest, markdownPutsItsPicturesInAFolderBesideIt)
{
    auto project = harbour();
    project.sections[0].blocks.push_back(makeBlock("blk_picture0", "A gull on the rail.", BlockKind::illustration));
    // The project must be open before its store can take the picture. openSheet then finds a model
    // and does not open the project again.
    open(project);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The picture is stored under the id of the illustration block, which is how the exporter
    // finds it. The span only looks into png, so the array has to live through the call.
    store().pictures().set("blk_picture0",
        std::span(
            reinterpret_cast<const std::uint8_t*>(png.constData()), static_cast<std::size_t>(png.size())));
    openSheet(project, {}, [](ExportOptions& options) { options.format = ExportFormat::markdown; });
    answer = folder / "Harbour Lights.md";
    exportNow();
    ASSERT_TRUE(fs::exists(*answer));
    // The folder is named after the file without its extension, so "Harbour Lights.md" gives
    // "Harbour Lights images", and the text links into it by that relative name.
    const fs::path pictures = folder / "Harbour Lights images";
    ASSERT_TRUE(fs::is_directory(pictures));
    EXPECT_EQ(namesIn(pictures).size(), 1u);
    EXPECT_NE(readFile(*answer).find("Harbour Lights images/"), std::string::npos);
}

} // namespace
