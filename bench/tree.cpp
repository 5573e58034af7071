// Walks and edits of the section tree on a novel-sized project: finding the last block (the
// longest walk), the flat outline (the sidebar and every outline-based tool), and one keystroke as
// the store makes it (copy the project twice, find the block, change it in place through the tree,
// compare old and new, put the new one back).

#include "model/tree/ProjectTree.h"
#include "model/tree/BlockEdits.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace vellory;

std::string lastBlockID(const Project& project)
{
    const auto outline = flatSections(project);
    return outline.back().section.blocks.back().id;
}

void locateLastBlock(benchmark::State& state)
{
    const auto project = testdata::makeLargeProject();
    const auto id = lastBlockID(project);
    for (auto _ : state)
        benchmark::DoNotOptimize(locateBlockInTree(project.sections, id));
}
BENCHMARK(locateLastBlock)->Unit(benchmark::kMicrosecond);

void flatOutline(benchmark::State& state)
{
    const auto project = testdata::makeLargeProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(flatSections(project));
}
BENCHMARK(flatOutline)->Unit(benchmark::kMicrosecond);

void keystrokeThroughTheTree(benchmark::State& state)
{
    auto stored = testdata::makeLargeProject();
    const auto id = lastBlockID(stored);
    const std::string original(findBlock(stored, id)->text.str());
    std::int64_t typed = 0;
    for (auto _ : state) {
        const auto old = stored;
        auto working = stored;
        const auto path = blockPathInTree(working.sections, id);
        setBlockTextAt(working.sections, *path, original + (typed++ % 2 ? "a" : "b"));
        if (!(working == old))
            stored = std::move(working);
        benchmark::DoNotOptimize(stored);
    }
}
BENCHMARK(keystrokeThroughTheTree)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
