// The editor in the real main window (menus, sidebar, header bar, inspector on its Review tab with
// 300 open items) on the large project: a keystroke to the end of the next repaint (p95) in block
// 1,000 of a 2,000-block section beside the same in a 10-block section; opening the long section
// with a click on its sidebar row to its first painted rows; the memory of the window with the long
// section open beside the same window on an empty section; ten seconds of typing at 12 keys a
// second, across the save the store forces after five seconds of unbroken typing, each key timed
// from the moment it was due to the end of its repaint.
//
// Targets: the keystroke p95 in the long section within 1.2 × that in the short one; opening under
// 200 ms; the open long section under 80 MB above the empty one; the worst typed key under 25 ms.

#include "EditorBench.h"
#include "PeakMemory.h"
#include "editor/blocks/BlockTextEdit.h"
#include "editor/inspector/InspectorView.h"
#include "editor/inspector/ReviewPanel.h"
#include "editor/page/DeferredSectionEditor.h"
#include "editor/row/BlockRow.h"
#include "model/tree/ProjectTree.h"
#include "sidebar/OutlineView.h"
#include "sidebar/SidebarView.h"
#include "support/LargeProject.h"
#include "window/DetailView.h"
#include "window/MainWindow.h"
#include "window/RootView.h"

#include <benchmark/benchmark.h>

#include <QScrollBar>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace {

using namespace vellory;
using namespace vellory::app;
using benchkit::Milliseconds;
using benchkit::threadTime;
using Clock = std::chrono::steady_clock;

constexpr std::size_t reviewItems = 300;
const std::string emptySectionID = "sec_emptyemp";

// Leaves the first `keep` open comments and pending suggestions of the manuscript, in reading
// order, and drops the others.
void keepReviewItems(CowList<Section>& sections, std::size_t& keep)
{
    for (auto& section : sections) {
        for (auto& block : section.blocks) {
            auto& comments = block.comments.mutableItems();
            std::erase_if(comments, [&](const Comment& comment) {
                if (comment.resolved)
                    return false;
                return keep == 0 || (--keep, false);
            });
            auto& suggestions = block.suggestions.mutableItems();
            std::erase_if(suggestions, [&](const Suggestion& suggestion) {
                if (suggestion.status != SuggestionStatus::pending)
                    return false;
                return keep == 0 || (--keep, false);
            });
        }
        keepReviewItems(section.children, keep);
    }
}

// The large project with its two editor sections and an empty chapter, 300 items to review, in
// the main window as the author has it: sidebar and inspector shown, the Review tab chosen, the
// empty chapter open.
struct Window : benchkit::OpenProject {
    testdata::ProjectWithEditorSections made = testdata::makeLargeProjectWithEditorSections();
    std::unique_ptr<MainWindow> window;

    Window()
    {
        made.project.sections.push_back(
            Section {.id = emptySectionID, .title = "Empty", .kind = SectionKind::chapter});
        std::size_t keep = reviewItems;
        keepReviewItems(made.project.sections, keep);
        open(made.project);
        model->setSelection(SidebarItem::section(emptySectionID));
        window = std::make_unique<MainWindow>(*model);
        window->resize(1440, 900);
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowExposed(window.get()))
            throw std::runtime_error("the window did not show");
        auto* inspector = window->findChild<InspectorView*>();
        inspector->choose(InspectorTab::review);
        settle();
        if (!sidebar().isVisible() || !inspector->reviewPanel()->isVisible())
            throw std::runtime_error("the sidebar or the Review tab is not shown");
        std::size_t listed = 0;
        for (const auto* group : inspector->reviewPanel()->groups())
            listed += inspector->reviewPanel()->rows(*group).size();
        if (listed != reviewItems)
            throw std::runtime_error("the Review tab lists " + std::to_string(listed) + " items");
    }
    ~Window() { window.reset(); }

    SidebarView& sidebar() const { return *window->findChild<SidebarView*>(); }
    DeferredSectionEditor* editor() const
    {
        return qobject_cast<DeferredSectionEditor*>(window->rootView().detail()->content());
    }
    // The section's page once it is made and has measured its rows, with what that queued run.
    SectionPage& page(const std::string& sectionID) const
    {
        for (;;) {
            // The pages gone before are deleted as the application's event loop would delete them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (auto* shown = editor(); shown && shown->sectionID() == sectionID && shown->page()) {
                benchkit::settle(*shown->page());
                return *shown->page();
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    SectionPage& openSection(const std::string& sectionID) const
    {
        model->setSelection(SidebarItem::section(sectionID));
        return page(sectionID);
    }
    static void settle()
    {
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<std::string> blockIDs(const std::string& sectionID) const
    {
        std::vector<std::string> ids;
        const auto section = findSection(made.project, sectionID);
        for (const auto& block : section->blocks)
            ids.push_back(block.id);
        return ids;
    }
};

// The focused field of the block, its caret at the end.
BlockTextEdit& focusBlock(SectionPage& page, const std::string& blockID)
{
    page.controller().focusBlock(blockID, Caret::end());
    benchkit::settle(page);
    return *page.row(blockID)->field();
}

using benchkit::KeystrokeTimes;

// Key presses at the caret in the block, each timed to the end of the window's repaint that
// follows it.
KeystrokeTimes keystrokeP95(Window& opened, const std::string& sectionID, const std::string& blockID)
{
    auto& page = opened.openSection(sectionID);
    return benchkit::keystrokeP95(focusBlock(page, blockID), *opened.window);
}

void keystrokeToRepaint(benchmark::State& state)
{
    Window opened;
    const auto longBlock = opened.blockIDs(opened.made.longSectionID)[1000];
    const auto shortBlock = opened.blockIDs(opened.made.shortSectionID)[5];
    benchkit::longBesideShort(state, [&](bool inLong) {
        return inLong ? keystrokeP95(opened, opened.made.longSectionID, longBlock)
                      : keystrokeP95(opened, opened.made.shortSectionID, shortBlock);
    });
}
BENCHMARK(keystrokeToRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Notices the first paint of a block row of the section's page.
class RowPaintWatch : public QObject {
public:
    explicit RowPaintWatch(std::string sectionID)
        : sectionID_(std::move(sectionID))
    {
        qApp->installEventFilter(this);
    }
    ~RowPaintWatch() override { qApp->removeEventFilter(this); }
    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (painted_ || event->type() != QEvent::Paint)
            return false;
        bool inRow = false;
        for (auto* widget = qobject_cast<QWidget*>(watched); widget; widget = widget->parentWidget()) {
            inRow = inRow || qobject_cast<BlockRow*>(widget);
            if (auto* page = qobject_cast<SectionPage*>(widget)) {
                painted_ = inRow && page->controller().sectionID() == sectionID_;
                break;
            }
        }
        return false;
    }

private:
    std::string sectionID_;
    bool painted_ = false;
};

void openLongSectionFromTheSidebar(benchmark::State& state)
{
    Window opened;
    auto& sidebar = opened.sidebar();
    const auto item = SidebarItem::section(opened.made.longSectionID);
    Milliseconds worst {};
    Milliseconds work {};
    Milliseconds pageMade {};
    Milliseconds pageMadeWork {};
    for (auto _ : state) {
        opened.openSection(emptySectionID);
        const auto index = sidebar.rows().index(sidebar.rows().rowOf(item));
        sidebar.outline()->scrollTo(index);
        Window::settle();
        const QPoint centre = sidebar.outline()->visualRect(index).center();
        RowPaintWatch watch(opened.made.longSectionID);
        const auto start = Clock::now();
        const auto startWork = threadTime();
        QTest::mouseClick(sidebar.outline()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        bool made = false;
        while (!watch.painted()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!made && opened.editor() && opened.editor()->page()) {
                made = true;
                pageMade += Clock::now() - start;
                pageMadeWork += threadTime() - startWork;
            }
        }
        const Milliseconds spent = Clock::now() - start;
        work += threadTime() - startWork;
        worst = std::max(worst, spent);
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
    state.counters["worst_ms"] = worst.count();
    // The main thread's own processor time, and the wait until the page is made (the skeleton's
    // moment included), each the mean of the openings.
    state.counters["cpu_ms"] = work.count() / static_cast<double>(state.iterations());
    state.counters["page_made_ms"] = pageMade.count() / static_cast<double>(state.iterations());
    state.counters["page_made_cpu_ms"] = pageMadeWork.count() / static_cast<double>(state.iterations());
}
BENCHMARK(openLongSectionFromTheSidebar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void memoryWithTheLongSectionOpen(benchmark::State& state)
{
    Window opened;
    double empty = 0;
    double open = 0;
    for (auto _ : state) {
        opened.openSection(emptySectionID);
        Window::settle();
        empty = vellory::bench::residentMB();
        auto& page = opened.openSection(opened.made.longSectionID);
        page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum() / 2);
        benchkit::settle(page);
        open = vellory::bench::residentMB();
    }
    state.counters["empty_section_MB"] = empty;
    state.counters["above_empty_MB"] = open - empty;
}
BENCHMARK(memoryWithTheLongSectionOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

// Waits, running the event loop, until the moment has come.
void runUntil(Clock::time_point moment)
{
    while (Clock::now() < moment) {
        QCoreApplication::processEvents();
        if (Clock::now() < moment)
            QThread::usleep(200);
    }
}

void tenSecondsOfTyping(benchmark::State& state)
{
    Window opened;
    const auto blockID = opened.blockIDs(opened.made.longSectionID)[1000];
    constexpr int keys = 120;
    constexpr auto interval = std::chrono::microseconds(1'000'000 / 12);
    Milliseconds worst {};
    Milliseconds worstWork {};
    int saves = 0;
    const auto file = opened.home.library() / "Projects" / (opened.made.project.id + ".json");
    for (auto _ : state) {
        auto& page = opened.openSection(opened.made.longSectionID);
        auto& field = focusBlock(page, blockID);
        opened.store().flushDirty();
        while (opened.store().hasUnsavedChanges())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        benchkit::PaintWatch watch(*opened.window);
        worst = {};
        worstWork = {};
        saves = 0;
        auto written = std::filesystem::last_write_time(file);
        const auto begin = Clock::now();
        for (int key = 0; key < keys; ++key) {
            const auto due = begin + key * interval;
            // What the event loop had to do before the key (a save among it) delays the key.
            runUntil(due);
            watch.reset();
            const auto work = threadTime();
            benchkit::pressKey(field, key % 3 != 2);
            watch.waitForPaint();
            worst = std::max<Milliseconds>(worst, Clock::now() - due);
            worstWork = std::max<Milliseconds>(worstWork, threadTime() - work);
            if (const auto now = std::filesystem::last_write_time(file); now != written) {
                written = now;
                ++saves;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(worst).count());
    }
    if (saves == 0)
        state.SkipWithError("no save happened while typing");
    state.counters["worst_key_ms"] = worst.count();
    state.counters["worst_key_cpu_ms"] = worstWork.count();
    state.counters["saves"] = saves;
}
BENCHMARK(tenSecondsOfTyping)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
