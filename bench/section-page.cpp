// The section page on a part of 150,000 words (3,000 paragraphs of its own): a keystroke in one of
// its blocks through the typing path, to the end of the event-loop turn in which the header
// refreshes its counts, and the same keystroke's change and notice alone; a reveal of block 1,900
// from the top until its row stands in the middle (motion reduced, so the scroll is not animated);
// and the switch to read mode with the whole part laid out as continuous text.
//
// Targets: the keystroke (all the page's and the header's work in it) under 1 ms; the reveal under
// 50 ms; read mode under 1 s.

#include "EditorBench.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "editor/header/SectionMode.h"
#include "model/tree/ProjectTree.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"
#include "store/TypingPath.h"
#include "support/LargeProject.h"
#include "widgets/ReduceMotion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using namespace vellory;
using namespace vellory::app;
using benchkit::Milliseconds;
using benchkit::percentile;
using benchkit::threadTime;

constexpr const char* partID = "sec_pagepart";

// Every paragraph of the large project as the part's own blocks.
Project bigPart()
{
    auto project = testdata::makeLargeProject();
    Section part {.id = partID, .title = "Everything", .kind = SectionKind::part};
    std::vector<Block> blocks;
    for (const auto& top : project.sections)
        for (const auto& chapter : top.children)
            for (const auto& scene : chapter.children.empty() ? CowList<Section> {chapter} : chapter.children)
                for (const auto& block : scene.blocks)
                    blocks.push_back(block);
    part.blocks = CowList<Block>(std::move(blocks));
    project.sections = {part};
    return project;
}

struct Fixture : benchkit::OpenProject {
    Project project = bigPart();
    std::unique_ptr<benchkit::Page> page;

    Fixture()
    {
        ReduceMotion::instance().setOverride(true);
        open(project);
        page = std::make_unique<benchkit::Page>(*model, partID);
        page->window->show();
        benchkit::settle(*page->page);
    }
    ~Fixture() { ReduceMotion::instance().setOverride(std::nullopt); }

    const Section& part() const { return project.sections[0]; }
};

void keystrokeInTheBigPart(benchmark::State& state)
{
    Fixture fixture;
    const auto& block = fixture.part().blocks[10];
    std::string text(block.text.str());
    Milliseconds best = Milliseconds::max();
    for (auto _ : state) {
        text += 'x';
        const auto start = threadTime();
        fixture.model->store().typing().type({TypedField::Name::blockText, block.id}, text);
        QCoreApplication::processEvents();
        const auto spent = threadTime() - start;
        best = std::min(best, spent);
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
    state.counters["best_ms"] = best.count();
    state.counters["blocks"] = static_cast<double>(fixture.part().blocks.size());
}
BENCHMARK(keystrokeInTheBigPart)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// The store's change for one keystroke and its notice as the model and the page follow it (the
// header only marks its counts for the next turn), without the turn of the event loop that repaints:
// from the typing path's call to its return. Another object is looked for before each key, so that
// the objects the keystroke looks for count.
void noticeOfAKeystroke(benchmark::State& state)
{
    Fixture fixture;
    auto& store = fixture.model->store();
    const auto& block = fixture.part().blocks[10];
    const auto& elsewhere = fixture.part().blocks[20].id;
    std::string text(block.text.str());
    std::vector<Milliseconds> samples;
    std::uint64_t lookups = 0;
    for (auto _ : state) {
        text += 'x';
        store.locate(elsewhere);
        const auto found = store.objectLookups();
        const auto start = threadTime();
        store.typing().type({TypedField::Name::blockText, block.id}, text);
        const auto spent = threadTime() - start;
        lookups += store.objectLookups() - found;
        samples.push_back(spent);
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
        QCoreApplication::processEvents();
    }
    state.counters["p50_ms"] = percentile(samples, 50).count();
    state.counters["p95_ms"] = percentile(samples, 95).count();
    state.counters["lookups_per_key"] = static_cast<double>(lookups) / static_cast<double>(samples.size());
}
BENCHMARK(noticeOfAKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

void revealOfBlock1900(benchmark::State& state)
{
    Fixture fixture;
    auto& page = *fixture.page->page;
    const auto& target = fixture.part().blocks[1900].id;
    Milliseconds best = Milliseconds::max();
    for (auto _ : state) {
        page.scrollToBlock(fixture.part().blocks[0].id, SectionPage::ScrollPosition::nearest);
        benchkit::settle(page);
        const auto start = threadTime();
        fixture.model->setRevealBlockID(target);
        while (fixture.model->revealBlockID())
            QCoreApplication::processEvents();
        const auto spent = threadTime() - start;
        const auto row = page.rowRect(target);
        if (std::abs(row.center().y() - page.viewport()->height() / 2) > 1)
            state.SkipWithError("the row is not in the middle");
        best = std::min(best, spent);
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
    state.counters["best_ms"] = best.count();
}
BENCHMARK(revealOfBlock1900)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void readModeOfTheBigPart(benchmark::State& state)
{
    Fixture fixture;
    auto& page = *fixture.page->page;
    Milliseconds best = Milliseconds::max();
    for (auto _ : state) {
        page.setMode(SectionMode::edit);
        benchkit::settle(page);
        const auto start = threadTime();
        page.setMode(SectionMode::read);
        QCoreApplication::processEvents();
        const auto spent = threadTime() - start;
        best = std::min(best, spent);
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
    state.counters["best_ms"] = best.count();
}
BENCHMARK(readModeOfTheBigPart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
