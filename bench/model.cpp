// The project value on the store's hot paths, on a 150,000-word project of 3,000 blocks: reading and
// writing the file, the copy and comparison of every edit (target: a keystroke under 1 ms), and the
// word count the views read after every change, from fresh texts and from remembered counts. (The
// search beside grep is in bench/search.cpp.)

#include "model/file/ProjectFile.h"
#include "platform/files/RegularFile.h"
#include "support/LargeProject.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

namespace {

// Allocations through operator new, counted only while `countingAllocations` is set (by one thread,
// with nothing else running), so that the timed runs pay a single test for it.
bool countingAllocations = false;
std::size_t allocationsCounted = 0;

void* allocate(std::size_t size)
{
    if (countingAllocations)
        ++allocationsCounted;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

using namespace vellory;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

// A folder of the program's own, removed when it ends.
const TemporaryFolder& scratch()
{
    static const TemporaryFolder folder;
    return folder;
}

// Reading the file into records, beside simdjson's own parse of the same bytes with a parser kept
// from run to run, on a padded copy of the file loaded once: the parse alone, at its best.
void readProjectBesideSimdjson(benchmark::State& state)
{
    const auto& file = largeProjectFile();
    const simdjson::padded_string padded(file);
    // The bytes as the store has them once it has read the file.
    const auto path = scratch().path() / "project.json";
    std::ofstream(path, std::ios::binary) << file;
    const auto bytes = readRegularFile(path, file.size());
    simdjson::dom::parser parser;
    double reading = 0, parsing = 0;
    // The fastest of each, which other work on a shared machine disturbs least.
    double fastestRead = 1e9, fastestParse = 1e9;
    for (auto _ : state) {
        auto start = Clock::now();
        // Destroyed after the clock stops: reading is what is measured.
        const Project project = ProjectFile::read(bytes);
        benchmark::DoNotOptimize(&project);
        const double read = std::chrono::duration<double>(Clock::now() - start).count();
        reading += read;
        fastestRead = std::min(fastestRead, read);
        state.SetIterationTime(read);
        start = Clock::now();
        simdjson::dom::element root;
        if (parser.parse(padded).get(root))
            state.SkipWithError("simdjson did not parse the file");
        benchmark::DoNotOptimize(root);
        const double parse = std::chrono::duration<double>(Clock::now() - start).count();
        parsing += parse;
        fastestParse = std::min(fastestParse, parse);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["simdjson_kept_parser_ms"] = 1000 * parsing / static_cast<double>(state.iterations());
    state.counters["ratio"] = reading / parsing;
    state.counters["fastest_ratio"] = fastestRead / fastestParse;
    // What one read costs the heap: its allocations, and the bytes the project holds once read.
    const auto heapBefore = ::mallinfo2().uordblks;
    allocationsCounted = 0;
    countingAllocations = true;
    {
        const Project project = ProjectFile::read(bytes);
        countingAllocations = false;
        const auto heapAfter = ::mallinfo2().uordblks;
        state.counters["allocations_per_read"] = static_cast<double>(allocationsCounted);
        state.counters["project_heap_over_file"]
            = static_cast<double>(heapAfter - heapBefore) / static_cast<double>(file.size());
    }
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
    const std::string typed[]
        = {std::string(current.sections[2].children[3].children[1].blocks[7].text.str()) + " a",
            std::string(current.sections[2].children[3].children[1].blocks[7].text.str()) + " ab"};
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
    const std::string typed[]
        = {std::string(current.sections[2].children[3].children[1].blocks[7].text.str()) + " a",
            std::string(current.sections[2].children[3].children[1].blocks[7].text.str()) + " ab"};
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
