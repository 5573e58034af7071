/*
 * Checks the print section of the export sheet: which rows it shows, which sheet sizes it offers,
 * and the preview of how the pages fall on sheets. A change to the options or the page makes the
 * sheet compute a new plan on a worker thread, and the result sets the preview lines and the
 * default for the collation marks. Tests therefore call preview(), which waits for planning to
 * end, before they read anything a plan decides. The last tests swap in a planner that counts its
 * runs, to check that plans run one at a time, off the main thread, and stop when the sheet
 * closes.
 */
#include "book/ExportPageSection.h"
#include "book/ExportPrintSection.h"
#include "book/ExportSheet.h"
#include "book/ExportSheetKit.h"
#include "book/SheetPlanText.h"
#include "book/TrimPicker.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "export/ExportError.h"
#include "export/ExportOptions.h"
#include "overview/PagesTestSupport.h"
#include "widgets/Toggle.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <thread>

using namespace editortest;
using namespace sheettest;

namespace {

// A book of `chapters` chapters of `paragraphs` paragraphs each.
Project book(int chapters, int paragraphs, std::optional<PageSetup> page = std::nullopt)
{
    std::vector<Section> sections;
    for (int chapter = 0; chapter < chapters; ++chapter) {
        std::vector<Block> blocks;
        // The x in the block id keeps the two numbers apart: chapter 1 with paragraph 12 gives
        // blk_1x12 and chapter 11 with paragraph 2 gives blk_11x2. Without it both would be
        // blk_112.
        for (int paragraph = 0; paragraph < paragraphs; ++paragraph)
            blocks.push_back(makeBlock("blk_" + std::to_string(chapter) + "x" + std::to_string(paragraph),
                "The ferry left at dawn, and the harbour lights went out one by one behind it while the "
                "passengers counted the gulls."));
        sections.push_back(makeChapter("sec_" + std::to_string(chapter), "Chapter " + std::to_string(chapter + 1),
            std::move(blocks)));
    }
    auto project = makeProject(projectID, std::move(sections));
    project.kind = ProjectKind::novel;
    project.page = page;
    return project;
}

class ExportPrintTest : public EditorTest {
protected:
    // Opens the sheet on the project with PDF, printed as pages or on sheets, as saved before.
    ExportSheet& openSheet(Project project, PrintAs printAs = PrintAs::sheets,
        const std::function<void(ExportOptions&)>& change = {})
    {
        open(project);
        auto options = ExportOptions::defaults(ProjectKind::novel);
        options.format = ExportFormat::pdf;
        options.printAs = printAs;
        if (change)
            change(options);
        // Stored before the sheet is built, so that the sheet starts from these options.
        options.save(projectID, home.defaults());
        sheet = std::make_unique<ExportSheet>(*model, project, SidebarItem::overview());
        return *sheet;
    }

    ExportPrintSection& print() const { return *sheet->printSection(); }
    // isVisibleTo asks whether the widget would show if the sheet did, so the tests need no window
    // on the screen.
    bool shown(const QWidget* widget) const { return widget->isVisibleTo(sheet.get()); }
    bool settled()
    {
        return waitFor([this] { return !sheet->planning(); });
    }
    QStringList preview()
    {
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. After a
        // timeout the lines returned may be those of an older plan.
        EXPECT_TRUE(settled());
        settle();
        return print().previewLines();
    }

    pagestest::ScopedDefaultLocale locale;
    std::unique_ptr<ExportSheet> sheet;
};

TEST_F(ExportPrintTest, printingAsPagesShowsOnlyTheChoice)
{
    openSheet(book(1, 2), PrintAs::pages);
    EXPECT_TRUE(shown(print().printAsPicker()));
    EXPECT_EQ(itemTexts(*print().printAsPicker()),
        (QStringList {QStringLiteral("Pages"), QStringLiteral("Sheets to fold and bind")}));
    for (QWidget* hidden : std::initializer_list<QWidget*> {print().sheetPicker(), print().bindingPicker(),
             print().signaturePicker(), print().duplexPicker(), print().creepToggle(), print().marksToggle(),
             print().instructionsToggle(), print().preview()})
        EXPECT_FALSE(shown(hidden));
    // Pages need no sheet plan, so none is being made and none is kept in the state.
    EXPECT_FALSE(sheet->planning());
    EXPECT_FALSE(sheet->state().sheetPlan);

    // Other formats have no Print section at all.
    choose(sheet->formatPicker(), QStringLiteral("Word (.docx)"));
    EXPECT_FALSE(shown(&print()));
}

TEST_F(ExportPrintTest, bookletHidesTheSignatureRowsAndKeepsTheirValues)
{
    openSheet(book(1, 2));
    // A folded sheet carries four pages, so three sheets per signature make 12.
    choose(print().signaturePicker(), QStringLiteral("3 (12 pages)"));
    choose(print().lastSignaturePicker(), QStringLiteral("Same size, padded with blank pages"));
    choose(print().bindingPicker(), QStringLiteral("Single booklet (saddle stitch)"));
    EXPECT_FALSE(shown(print().signaturePicker()));
    EXPECT_FALSE(shown(print().lastSignaturePicker()));
    EXPECT_TRUE(shown(print().duplexPicker()));
    // Hiding the row leaves its value in the options, so the picker can show it again when the
    // binding changes back.
    EXPECT_EQ(sheet->state().options.sheets.sheetsPerSignature, 3);

    choose(print().bindingPicker(), QStringLiteral("Sewn signatures"));
    EXPECT_EQ(print().signaturePicker()->currentText(), QStringLiteral("3 (12 pages)"));
    EXPECT_EQ(print().lastSignaturePicker()->currentText(), QStringLiteral("Same size, padded with blank pages"));

    // Back to pages and to sheets again: every choice is still there.
    choose(print().printAsPicker(), QStringLiteral("Pages"));
    EXPECT_FALSE(shown(print().bindingPicker()));
    choose(print().printAsPicker(), QStringLiteral("Sheets to fold and bind"));
    EXPECT_EQ(print().signaturePicker()->currentText(), QStringLiteral("3 (12 pages)"));
    EXPECT_EQ(print().signaturePicker()->itemText(0), QStringLiteral("Automatic"));
    // Apart from Automatic in row 0, the row number is the number of sheets: row 8 is 8 sheets of
    // 4 pages, 32 in all. That makes nine rows.
    EXPECT_EQ(print().signaturePicker()->itemText(8), QStringLiteral("8 (32 pages)"));
    EXPECT_EQ(print().signaturePicker()->count(), 9);
}

TEST_F(ExportPrintTest, sheetSizesFollowTheTrim)
{
    struct Case {
        const char* name;
        TrimSize trim;
        QStringList entries;
    };
    // Two pages must fit side by side. Two A5 pages take 296 by 210 mm and just fit A4 at 297 by
    // 210. Two A4 pages take 420 by 297 mm, which is A3 exactly, while Tabloid at about 279 by 432
    // mm is too narrow. Two pages of 300 mm need 600 mm, which none of the sheets has.
    const Case cases[] {
        {"A5", TrimSize::a5,
            {QStringLiteral("Automatic (A4)"), QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("Tabloid")}},
        {"A4", TrimSize::a4, {QStringLiteral("Automatic (A3)"), QStringLiteral("A3")}},
        {"too large", TrimSize::custom(300, 400), {QStringLiteral("Automatic (none fits)")}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Drops the previous case's model before the next project is opened.
        model.reset();
        openSheet(book(1, 2, PageSetup {.trim = each.trim}));
        EXPECT_EQ(itemTexts(*print().sheetPicker()), each.entries);
        EXPECT_EQ(print().sheetPicker()->currentIndex(), 0);
    }
    // No sheet holds the pages: the plan's own sentence is the whole preview.
    const auto lines = preview();
    ASSERT_EQ(lines.size(), 1);
    try {
        // The expected sentence is taken from the planner's own error, so the wording is not
        // repeated here. The page count need not match the book.
        SheetPlan::plan(10, PageSetup {.trim = TrimSize::custom(300, 400)}, SheetOptions {}, false);
        FAIL() << "no sheet holds two 300 mm pages";
    } catch (const ExportError& error) {
        EXPECT_EQ(lines.front(), QString::fromStdString(error.message()));
    }
}

TEST_F(ExportPrintTest, aChosenSheetStaysChosenWhenItNoLongerHoldsTwoPages)
{
    openSheet(book(1, 2, PageSetup {.trim = TrimSize::a5}));
    choose(print().sheetPicker(), QStringLiteral("A3"));
    EXPECT_TRUE(preview().front().contains(QStringLiteral("A3")));

    choose(sheet->pageSection()->trimPicker()->menu(), QStringLiteral("Custom"));
    // Two pages of 250 mm need 500 mm, but A3 is 420 mm long. The size drops out of the list while
    // the option keeps it.
    typeInto(sheet->pageSection()->trimPicker()->widthField(), QStringLiteral("250"));
    EXPECT_EQ(sheet->state().options.sheets.sheetSize, SheetSize::a3);
    EXPECT_EQ(print().sheetPicker()->findText(QStringLiteral("A3")), -1);
    // Shown as the picker's text, though it is no row of the list.
    EXPECT_EQ(print().sheetPicker()->currentIndex(), -1);
    EXPECT_EQ(print().sheetPicker()->placeholderText(), QStringLiteral("A3"));
    const auto lines = preview();
    // The preview is a single sentence that names the chosen sheet; the sheet does not quietly
    // change to another size.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().contains(QStringLiteral("A3"))) << lines.front().toStdString();
}

TEST_F(ExportPrintTest, collationMarksFollowThePlanUntilTheAuthorSetsThem)
{
    // A short book fits one signature: no marks by default.
    openSheet(book(1, 2));
    EXPECT_TRUE(print().marksToggle()->isChecked()) << "on until the first plan";
    preview();
    // The toggle starts on and is turned off by the first plan, so it must be read after preview()
    // and not before.
    EXPECT_FALSE(print().marksToggle()->isChecked());
    EXPECT_FALSE(sheet->state().options.sheets.collationMarks);

    // One sheet per signature on a book of about ten pages: three signatures or more.
    model.reset();
    // One sheet per signature is four pages, so ten pages already need three signatures: 4, 4 and
    // 2.
    openSheet(book(4, 12), PrintAs::sheets, [](ExportOptions& options) { options.sheets.sheetsPerSignature = 1; });
    preview();
    EXPECT_TRUE(sheet->state().marksByDefault);
    EXPECT_TRUE(print().marksToggle()->isChecked());

    // Once the author turns them off, later plans leave the choice alone.
    print().marksToggle()->click();
    EXPECT_EQ(sheet->state().options.sheets.collationMarks, false);
    // Switching creep has no bearing on the marks; it is here to force a new plan. That plan still
    // has marks on by default, yet the toggle stays off.
    print().creepToggle()->click();
    preview();
    EXPECT_TRUE(sheet->state().marksByDefault);
    EXPECT_FALSE(print().marksToggle()->isChecked());
}

TEST_F(ExportPrintTest, theNotesCountTheSectionsWhoseTextIsCut)
{
    const PageSetup page;
    PagePlan plan;
    // The plan is put together by hand, so the notes can be tested without laying out a book.
    // Eight pages need no marks by default.
    plan.sheets = SheetPlan::plan(8, page, SheetOptions {}, false);
    EXPECT_TRUE(sheetPlanOutcome(plan).text->notes.isEmpty());
    EXPECT_EQ(sheetPlanOutcome(plan).marksByDefault, false);

    plan.overflow.push_back({"sec_a", 3, 9, "cut"});
    EXPECT_EQ(sheetPlanOutcome(plan).text->notes,
        QStringList {QStringLiteral("1 section has text too long for its page, which will be cut.")});
    // The note counts sections and not lines: three lines over in one and one in the other still
    // make "2 sections".
    plan.overflow.push_back({"sec_b", 1, 9, "cut"});
    const auto outcome = sheetPlanOutcome(plan);
    EXPECT_EQ(outcome.text->summary, QString::fromStdString(plan.sheets->summary()));
    EXPECT_EQ(outcome.text->notes,
        QStringList {QStringLiteral("2 sections have text too long for its page, which will be cut.")});

    // Pages alone have no preview; a failure keeps the marks as they were.
    plan.sheets.reset();
    // Without sheets there is no text at all, even though the plan still lists two sections with
    // cut text.
    EXPECT_FALSE(sheetPlanOutcome(plan).text);
    EXPECT_FALSE(sheetPlanFailure("No.").marksByDefault);
    EXPECT_EQ(sheetPlanFailure("No.").text->summary, QStringLiteral("No."));
}

TEST_F(ExportPrintTest, marginsWithoutRoomForTextGiveASentenceNotEndlessPages)
{
    // A page of 50 mm with 25 mm on both sides leaves 50 - 25 - 25 = 0 mm for text, in width and
    // in height.
    openSheet(book(2, 6, PageSetup {.trim = TrimSize::custom(50, 50), .margins = {25, 25, 25, 25}}));
    EXPECT_EQ(preview(),
        QStringList {QStringLiteral(
            "The margins leave no room for text on this page. Make them smaller or the page larger.")});
}

// The preview's plans, as the worker runs them: on which thread, how many at once, how many ran.
struct PlannerWatch {
    // The counters are atomic because the worker changes them while the test reads them from the
    // main thread.
    std::atomic<int> running = 0;
    std::atomic<int> most = 0;
    std::atomic<int> started = 0;
    std::atomic<bool> onMainThread = false;
    std::atomic<bool> release = true; // false: each plan waits until stopped

    // The planner holds a pointer to this watch, so no plan may still be running when the watch
    // goes away.
    ExportSheet::Planner planner(Qt::HANDLE mainThread)
    {
        return [this, mainThread](const Project& project, const ExportOptions& options, const PictureLoader& loader,
                   const ExportProgress& progress) {
            ++started;
            if (QThread::currentThreadId() == mainThread)
                onMainThread = true;
            const int now = ++running;
            most = std::max(most.load(), now);
            // The destructor lowers the count on every way out, also when checkCancelled ends the
            // plan with an exception.
            struct Leave {
                std::atomic<int>& running;
                ~Leave() { --running; }
            } leave {running};
            // Twenty steps of 2 ms make a plan last at least 40 ms, long enough for later changes
            // to arrive while it runs. With release off the loop goes on until the plan is
            // cancelled.
            for (int step = 0; step < 20 || !release; ++step) {
                // Asked at each step, so a cancelled plan ends after at most about one more sleep.
                progress.checkCancelled();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return Exporter::previewPlan(project, options, loader, progress);
        };
    }
};

TEST_F(ExportPrintTest, quickChangesShowOnlyTheLastPlanMadeOffTheMainThreadOneAtATime)
{
    openSheet(book(2, 8));
    PlannerWatch watch;
    sheet->setPlanner(watch.planner(QThread::currentThreadId()));
    // Waits out the plans made on opening, so that the spy created next counts just the previews
    // shown after the changes.
    preview();
    QSignalSpy shown(sheet.get(), &ExportSheet::previewShown);

    // Ten changes in a row, the last choosing padded last signatures on 2-sheet signatures.
    for (int change = 0; change < 9; ++change)
        print().creepToggle()->click();
    choose(print().signaturePicker(), QStringLiteral("2 (8 pages)"));
    const auto lines = preview();
    EXPECT_EQ(shown.count(), 1);
    // At most one plan from before the changes and one for each of the ten changes.
    EXPECT_LE(watch.started.load(), 11);
    EXPECT_EQ(watch.most.load(), 1);
    EXPECT_FALSE(watch.onMainThread.load());

    auto options = sheet->state().options;
    auto project = book(2, 8);
    // The sheet plans with its own page setup, so the comparison book must take it over. Otherwise
    // the two summaries could differ for that reason alone.
    project.page = sheet->state().page;
    const auto expected = sheetPlanOutcome(Exporter::previewPlan(project, options));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), expected.text->summary);
    EXPECT_EQ(sheet->state().options.sheets.sheetsPerSignature, 2);
}

TEST_F(ExportPrintTest, closingTheSheetWhileAPlanRunsStopsIt)
{
    openSheet(book(1, 2));
    PlannerWatch watch;
    // Must be set before the planner is handed over, because a plan starts without any further
    // change and would otherwise end by itself.
    watch.release = false;
    sheet->setPlanner(watch.planner(QThread::currentThreadId()));
    // Closing before the plan has begun would prove nothing, so the test waits until one is inside
    // the planner.
    ASSERT_TRUE(waitFor([&] { return watch.running.load() == 1; }));
    const auto start = std::chrono::steady_clock::now();
    sheet.reset();
    // Read straight after the reset with no waiting: the count is zero only if destroying the
    // sheet stopped the plan and waited for it to leave.
    EXPECT_EQ(watch.running.load(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    settle();
}

} // namespace
