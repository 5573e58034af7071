// The editor's page on a long section: a keystroke to the end of the next repaint (p95) in block
// 1,000 of a 2,000-block section beside the same in a 10-block section; opening the long section
// to its first painted rows; the memory of that page beside an empty one; scrolling it top to
// bottom in 40 steps.
//
// Targets: the keystroke p95 in the long section within 1.2 × that in the short one; opening under
// 150 ms; the open long section under 60 MB above an empty page; the worst scroll step under 16 ms.

#include "EditorBench.h"
#include "PeakMemory.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockTextEdit.h"
#include "editor/page/SectionPage.h"
#include "editor/row/BlockRow.h"
#include "model/tree/ProjectTree.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/LargeProject.h"
#include "widgets/Fonts.h"

#include <benchmark/benchmark.h>

#include <QScrollBar>

#include <algorithm>
#include <chrono>

namespace {

using namespace vellory;
using namespace vellory::app;
using benchkit::Milliseconds;
using benchkit::Page;
using benchkit::PaintWatch;
using benchkit::settle;
using benchkit::threadTime;
using Clock = std::chrono::steady_clock;

// The large project with its two editor sections and an empty one, in a library of its own, open
// in a model with the window's undo manager.
struct Editor : benchkit::OpenProject {
    testdata::ProjectWithEditorSections made = testdata::makeLargeProjectWithEditorSections();
    std::string emptySectionID = "sec_emptyemp";

    Editor()
    {
        made.project.sections.push_back(
            Section {.id = emptySectionID, .title = "Empty", .kind = SectionKind::chapter});
        open(made.project, {.undo = true});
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

using benchkit::KeystrokeTimes;

// Key presses at the caret in the block of the section's page, each timed to the end of the
// repaint that follows it.
KeystrokeTimes keystrokeP95(AppModel& model, const std::string& sectionID, const std::string& blockID)
{
    Page shown(model, sectionID);
    shown.window->show();
    settle(*shown.page);
    shown.controller->focusBlock(blockID, Caret::end());
    settle(*shown.page);
    return benchkit::keystrokeP95(*shown.page->row(blockID)->field(), *shown.window);
}

void keystrokeToRepaint(benchmark::State& state)
{
    Editor editor;
    const auto longIDs = editor.blockIDs(editor.made.longSectionID);
    const auto shortIDs = editor.blockIDs(editor.made.shortSectionID);
    benchkit::longBesideShort(state, [&](bool inLong) {
        return inLong ? keystrokeP95(*editor.model, editor.made.longSectionID, longIDs[1000])
                      : keystrokeP95(*editor.model, editor.made.shortSectionID, shortIDs[5]);
    });
}
BENCHMARK(keystrokeToRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void openLongSectionToFirstPaint(benchmark::State& state)
{
    Editor editor;
    for (auto _ : state) {
        const auto start = Clock::now();
        Page shown(*editor.model, editor.made.longSectionID);
        PaintWatch watch(*shown.window);
        shown.window->show();
        watch.waitForPaint();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(openLongSectionToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void memoryOfTheOpenLongSection(benchmark::State& state)
{
    Editor editor;
    double empty = 0;
    double open = 0;
    for (auto _ : state) {
        {
            Page shown(*editor.model, editor.emptySectionID);
            shown.window->show();
            settle(*shown.page);
            empty = vellory::bench::residentMB();
        }
        Page shown(*editor.model, editor.made.longSectionID);
        shown.window->show();
        settle(*shown.page);
        shown.page->verticalScrollBar()->setValue(shown.page->verticalScrollBar()->maximum() / 2);
        settle(*shown.page);
        open = vellory::bench::residentMB();
    }
    state.counters["empty_page_MB"] = empty;
    state.counters["above_empty_MB"] = open - empty;
}
BENCHMARK(memoryOfTheOpenLongSection)->Unit(benchmark::kMillisecond)->Iterations(1);

void scrollTopToBottom(benchmark::State& state)
{
    Editor editor;
    Page shown(*editor.model, editor.made.longSectionID);
    shown.window->show();
    settle(*shown.page);
    auto* bar = shown.page->verticalScrollBar();
    PaintWatch watch(*shown.window);
    Milliseconds worst {};
    Milliseconds worstWork {};
    for (auto _ : state) {
        bar->setValue(0);
        settle(*shown.page);
        worst = {};
        worstWork = {};
        for (int step = 1; step <= 40; ++step) {
            watch.reset();
            const auto start = Clock::now();
            const auto work = threadTime();
            bar->setValue(bar->maximum() * step / 40);
            watch.waitForPaint();
            worst = std::max<Milliseconds>(worst, Clock::now() - start);
            worstWork = std::max<Milliseconds>(worstWork, threadTime() - work);
        }
        state.SetIterationTime(std::chrono::duration<double>(worst).count());
    }
    state.counters["worst_step_ms"] = worst.count();
    state.counters["worst_step_cpu_ms"] = worstWork.count();
}
BENCHMARK(scrollTopToBottom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
