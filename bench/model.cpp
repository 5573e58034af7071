// The project value on the store's hot paths, on a 150,000-word project of 3,000 blocks: reading and
// writing the file, the copy and comparison of every edit (target: a keystroke under 1 ms), and the
// word count the views read after every change, from fresh texts and from remembered counts.

#include "model/file/ProjectFile.h"
#include "model/search/Search.h"
#include "model/tree/ProjectTree.h"
#include "platform/files/RegularFile.h"
#include "support/LargeProject.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <simdjson.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

extern char** environ;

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
    const std::string typed[] = {std::string(current.sections[2].children[3].children[1].blocks[7].text.str()) + " a",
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
    const std::string typed[] = {std::string(current.sections[2].children[3].children[1].blocks[7].text.str()) + " a",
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

// ---- Search beside grep ----

// Every text the search looks at, one to a line (line breaks inside a text made spaces), as grep
// sees them: grep -c then counts the texts that hold the query, as the search's matches do.
std::string searchedTextLines(const Project& project)
{
    std::string lines;
    const auto add = [&](std::string_view text) {
        const auto at = lines.size();
        lines += text;
        std::replace(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end(), '\n', ' ');
        lines += '\n';
    };
    for (const auto& row : flatSections(project)) {
        add(row.section.title);
        add(row.section.synopsis);
        add(row.section.notes);
        for (const auto& block : row.section.blocks)
            add(block.text);
    }
    for (const auto& entry : project.entries) {
        add(entry.name);
        for (const auto& alias : entry.aliases)
            add(alias);
        add(entry.summary);
        for (const auto& attribute : entry.attributes)
            add(attribute.key + ": " + attribute.value);
        add(entry.body);
        for (const auto& beat : entry.beats)
            add(beat.text);
    }
    return lines;
}

// The query as a pattern that grep -i matches without regard to diacritics: each base letter
// stands for its accented forms too.
std::string diacriticBlindPattern(std::string_view query)
{
    static const std::map<char, std::string> forms {{'a', "aàáâãäå"}, {'c', "cç"}, {'e', "eèéêë"},
        {'i', "iìíîï"}, {'n', "nñ"}, {'o', "oòóôõö"}, {'u', "uùúûü"}, {'y', "yýÿ"}};
    std::string pattern;
    for (std::size_t i = 0; i < query.size(); ++i) {
        char c = query[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // An accented letter of the query (é) stands for its base letter's forms.
            c = 'e';
            ++i;
        }
        const auto lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (auto found = forms.find(lower); found != forms.end())
            pattern += "[" + found->second + "]";
        else
            pattern += lower;
    }
    return pattern;
}

// Wall-clock seconds of one run of grep -c -i in a UTF-8 locale. Its count goes to a file: with
// its output on /dev/null, grep stops at the first match.
double grepSeconds(const std::string& pattern, const fs::path& file)
{
    const auto count = scratch().path() / "grep-count.txt";
    std::vector<std::string> arguments {"grep", "-c", "-i", "-e", pattern, file.string()};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C.UTF-8";
    char* environment[] = {locale.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, count.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = Clock::now();
    pid_t child = 0;
    int status = 0;
    if (::posix_spawnp(&child, "grep", &actions, nullptr, argv.data(), environment) == 0)
        ::waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

// grep's own work on the texts: its best time on many copies of them, less its best time on an
// empty file, per copy. The copies lift the work well above the noise of starting a process.
constexpr int copiesForGrep = 20;

double grepWorkSeconds(const std::string& pattern, const fs::path& copies, const fs::path& empty)
{
    double onCopies = 1e9, onEmpty = 1e9;
    for (int run = 0; run < 10; ++run) {
        onCopies = std::min(onCopies, grepSeconds(pattern, copies));
        onEmpty = std::min(onEmpty, grepSeconds(pattern, empty));
    }
    return (onCopies - onEmpty) / copiesForGrep;
}

// A search of the whole project (manuscript and story bible), beside grep -c on the same texts.
void searchBesideGrep(benchmark::State& state, std::string query)
{
    const auto& project = largeProject();
    const auto copies = scratch().path() / "texts.txt";
    const auto empty = scratch().path() / "empty.txt";
    {
        const auto lines = searchedTextLines(project);
        std::ofstream out(copies, std::ios::binary);
        for (int copy = 0; copy < copiesForGrep; ++copy)
            out << lines;
    }
    std::ofstream(empty, std::ios::binary).flush();
    const std::string pattern = diacriticBlindPattern(query);
    std::size_t matches = 0;
    double searching = 0, grepping = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        matches = Search::run(query, project, true, true).size();
        const double search = std::chrono::duration<double>(Clock::now() - start).count();
        searching += search;
        state.SetIterationTime(search);
    }
    // grep's best, once for the run: it needs a process per measurement.
    grepping = grepWorkSeconds(pattern, copies, empty);
    grepSeconds(pattern, copies);
    double grepMatches = 0;
    std::ifstream(scratch().path() / "grep-count.txt") >> grepMatches;
    state.counters["grep_matches"] = grepMatches / copiesForGrep;
    const double iterations = static_cast<double>(state.iterations());
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["grep_work_ms"] = 1000 * grepping;
    state.counters["ratio"] = searching / iterations / grepping;
}
BENCHMARK_CAPTURE(searchBesideGrep, harbour, std::string("harbour"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchBesideGrep, cafe, std::string("cafe"))->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
