// The sidebar's rows of a large outline: 2,000 sections (100 chapters of 19 scenes), 20,000 blocks
// with a comment on every 50th and a suggestion on every 80th, and 500 story-bible entries; built
// from the project (the visible outline, the review counts in one pass, the entry groups) and then
// handed to the list's model.
//
// Target: building the rows under 10 ms.

#include "sidebar/SidebarModel.h"
#include "sidebar/SidebarRows.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

using namespace vellory;

Project largeOutline()
{
    Project project;
    project.id = testdata::numberedID("prj", 1);
    std::uint64_t blocks = 0;
    std::uint64_t sections = 0;
    auto makeSection = [&](SectionKind kind, std::size_t blockCount) {
        Section section;
        section.id = testdata::numberedID("sec", ++sections);
        section.kind = kind;
        section.title = "Section " + std::to_string(sections);
        std::vector<Block> made;
        for (std::size_t n = 0; n < blockCount; ++n) {
            Block block;
            block.id = testdata::numberedID("blk", ++blocks);
            block.text = std::string("A paragraph of a few words.");
            if (blocks % 50 == 0)
                block.comments.push_back(
                    Comment {.id = testdata::numberedID("cmt", blocks), .text = "Look."});
            if (blocks % 80 == 0)
                block.suggestions.push_back(Suggestion {.id = testdata::numberedID("sug", blocks)});
            made.push_back(std::move(block));
        }
        section.blocks = std::move(made);
        return section;
    };
    std::vector<Section> chapters;
    for (int chapter = 0; chapter < 100; ++chapter) {
        auto made = makeSection(SectionKind::chapter, 10);
        std::vector<Section> scenes;
        for (int scene = 0; scene < 19; ++scene)
            scenes.push_back(makeSection(SectionKind::scene, 10));
        made.children = std::move(scenes);
        chapters.push_back(std::move(made));
    }
    project.sections = std::move(chapters);
    const auto kinds = allCases<EntryKind>();
    for (std::uint64_t n = 0; n < 500; ++n) {
        CodexEntry entry;
        entry.id = testdata::numberedID("ent", n + 1);
        entry.kind = kinds[n % kinds.size()];
        entry.name = "Entry " + std::to_string(n);
        project.entries.push_back(std::move(entry));
    }
    return project;
}

void buildRows(benchmark::State& state)
{
    const auto project = largeOutline();
    std::size_t rows = 0;
    for (auto _ : state) {
        auto built = app::SidebarRows::build(project, {});
        rows = built.size();
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(buildRows)->Unit(benchmark::kMillisecond);

void buildAndShowRows(benchmark::State& state)
{
    const auto project = largeOutline();
    app::SidebarModel model;
    bool collapsed = false;
    for (auto _ : state) {
        // Alternately with the first chapter collapsed, so that every pass resets the list.
        collapsed = !collapsed;
        std::set<std::string> hidden;
        if (collapsed)
            hidden.insert(project.sections[0].id);
        model.setRows(app::SidebarRows::build(project, hidden));
    }
}
BENCHMARK(buildAndShowRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
