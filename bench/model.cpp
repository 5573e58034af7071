// The project value on the store's hot paths, on a 150,000-word project of 3,000 blocks: reading and
// writing the file, the copy and comparison of every edit (target: a keystroke under 1 ms), and the
// word count the views read after every change, from fresh texts and from remembered counts.

#include "model/file/ProjectFile.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>

namespace {

using namespace vellory;

const Project& largeProject()
{
    static const Project project = testdata::makeLargeProject();
    return project;
}

const std::string& largeProjectFile()
{
    static const std::string file = ProjectFile::write(largeProject());
    return file;
}

// Reading the file into records, beside simdjson's own parse of the same bytes with a fresh parser.
void readProjectBesideSimdjson(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto& file = largeProjectFile();
    double reading = 0, parsing = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Destroyed after the clock stops: reading is what is measured.
        const Project project = ProjectFile::read(file);
        benchmark::DoNotOptimize(&project);
        const double read = std::chrono::duration<double>(Clock::now() - start).count();
        reading += read;
        state.SetIterationTime(read);
        start = Clock::now();
        {
            simdjson::dom::parser parser;
            simdjson::dom::element root;
            if (parser.parse(file).get(root))
                state.SkipWithError("simdjson did not parse the file");
            benchmark::DoNotOptimize(root);
        }
        parsing += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["simdjson_ms"] = 1000 * parsing / static_cast<double>(state.iterations());
    state.counters["ratio"] = reading / parsing;
}
BENCHMARK(readProjectBesideSimdjson)->UseManualTime()->Unit(benchmark::kMillisecond);

void writeProject(benchmark::State& state)
{
    const auto& project = largeProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectFile::write(project));
}
BENCHMARK(writeProject)->Unit(benchmark::kMillisecond);

void copyAndCompareUnchanged(benchmark::State& state)
{
    const auto& project = largeProject();
    for (auto _ : state) {
        Project copy = project;
        benchmark::DoNotOptimize(copy == project);
    }
}
BENCHMARK(copyAndCompareUnchanged)->Unit(benchmark::kMicrosecond);

// What the store does per keystroke: copy the project, change one block's text, see whether
// anything changed, and let the new value replace the old.
void copyEditOneBlockAndCompare(benchmark::State& state)
{
    Project current = largeProject();
    const std::string typed[] = {current.sections[2].children[3].children[1].blocks[7].text.str() + " a",
        current.sections[2].children[3].children[1].blocks[7].text.str() + " ab"};
    int keystroke = 0;
    for (auto _ : state) {
        Project edited = current;
        edited.sections[2].children[3].children[1].blocks[7].text = typed[++keystroke % 2];
        const bool changed = !(edited == current);
        benchmark::DoNotOptimize(changed);
        current = std::move(edited);
    }
}
BENCHMARK(copyEditOneBlockAndCompare)->Unit(benchmark::kMicrosecond);

// Every text fresh, as after reading the file: each block is counted once.
void wordCountCold(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Project fresh = largeProject();
        for (auto& part : fresh.sections)
            for (auto& chapter : part.children)
                for (auto& scene : chapter.children)
                    for (auto& block : scene.blocks)
                        block.text = SharedText(block.text.str());
        state.ResumeTiming();
        benchmark::DoNotOptimize(fresh.wordCount());
    }
}
BENCHMARK(wordCountCold)->Unit(benchmark::kMillisecond);

// After one edit: only the changed block is counted again.
void wordCountAfterOneEdit(benchmark::State& state)
{
    Project current = largeProject();
    current.wordCount();
    const std::string typed[] = {current.sections[2].children[3].children[1].blocks[7].text.str() + " a",
        current.sections[2].children[3].children[1].blocks[7].text.str() + " ab"};
    int keystroke = 0;
    for (auto _ : state) {
        current.sections[2].children[3].children[1].blocks[7].text = typed[++keystroke % 2];
        benchmark::DoNotOptimize(current.wordCount());
    }
}
BENCHMARK(wordCountAfterOneEdit)->Unit(benchmark::kMicrosecond);

void wordCountCached(benchmark::State& state)
{
    const auto& project = largeProject();
    project.wordCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(project.wordCount());
}
BENCHMARK(wordCountCached)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
