// Walks and edits of the section tree on a novel-sized project: finding the last block (the
// longest walk), the flat outline (the sidebar and every outline-based tool), and one keystroke as
// the store makes it (copy the project twice, find the block, change it in place through the tree,
// compare old and new, put the new one back).

#include "model/BlockEdits.h"
#include "model/ProjectTree.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace vellory;

// 5 parts of 6 chapters of 4 scenes, 25 paragraphs of 50 words per scene: 3,000 paragraphs and
// 150,000 words, with a comment on every 7th paragraph and a suggestion on every 20th.
Project largeProject()
{
    Project project;
    project.id = "prj_bench234";
    int counter = 0;
    const auto nextID
        = [&](const char* prefix) { return std::string(prefix) + "_" + std::to_string(counter++); };
    std::string paragraph;
    for (int w = 0; w < 50; ++w)
        paragraph += w == 0 ? "The" : " word";
    for (int p = 0; p < 5; ++p) {
        Section part;
        part.id = nextID("sec");
        part.kind = SectionKind::part;
        for (int c = 0; c < 6; ++c) {
            Section chapter;
            chapter.id = nextID("sec");
            for (int s = 0; s < 4; ++s) {
                Section scene;
                scene.id = nextID("sec");
                scene.kind = SectionKind::scene;
                for (int b = 0; b < 25; ++b) {
                    Block block;
                    block.id = nextID("blk");
                    block.text = paragraph + " " + std::to_string(counter) + ".";
                    if (counter % 7 == 0)
                        block.comments.push_back(
                            Comment {nextID("cmt"), "Model", "Tighten this.", {}, false});
                    if (counter % 20 == 0)
                        block.suggestions.push_back(Suggestion {nextID("sug"), "Model", block.text,
                            "A shorter paragraph.", "", {}, SuggestionStatus::pending});
                    scene.blocks.push_back(std::move(block));
                }
                chapter.children.push_back(std::move(scene));
            }
            part.children.push_back(std::move(chapter));
        }
        project.sections.push_back(std::move(part));
    }
    return project;
}

std::string lastBlockID(const Project& project)
{
    const auto outline = flatSections(project);
    return outline.back().section.blocks.back().id;
}

void locateLastBlock(benchmark::State& state)
{
    const auto project = largeProject();
    const auto id = lastBlockID(project);
    for (auto _ : state)
        benchmark::DoNotOptimize(locateBlockInTree(project.sections, id));
}
BENCHMARK(locateLastBlock)->Unit(benchmark::kMicrosecond);

void flatOutline(benchmark::State& state)
{
    const auto project = largeProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(flatSections(project));
}
BENCHMARK(flatOutline)->Unit(benchmark::kMicrosecond);

void keystrokeThroughTheTree(benchmark::State& state)
{
    auto stored = largeProject();
    const auto id = lastBlockID(stored);
    const auto original = findBlock(stored, id)->text.str();
    std::int64_t typed = 0;
    for (auto _ : state) {
        const auto old = stored;
        auto working = stored;
        const auto location = locateBlockInTree(working.sections, id);
        setBlockTextInTree(working.sections, BlockPosition {location->section.id, location->index},
            original + (typed++ % 2 ? "a" : "b"));
        if (!(working == old))
            stored = std::move(working);
        benchmark::DoNotOptimize(stored);
    }
}
BENCHMARK(keystrokeThroughTheTree)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
