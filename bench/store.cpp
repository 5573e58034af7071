// The library store's paths: opening a library of 100 projects, saving the 150,000-word project
// (encoding, and the atomic, synced write the writer thread makes), one keystroke's edit on the main
// thread, and what an undo step keeps. Each anchor (reading and parsing the files with simdjson,
// the atomic write of the same bytes, the same call in a small library) is measured in the same
// run and the ratio printed.

#include "PeakMemory.h"
#include "model/file/ProjectFile.h"
#include "model/records/IDGen.h"
#include "platform/UndoManager.h"
#include "platform/tasks/ManualMainQueue.h"
#include "platform/tasks/Parallel.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "store/ProjectStorage.h"
#include "store/TypingPath.h"
#include "support/LargeProject.h"
#include "support/ProjectEdits.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <simdjson.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

extern char** environ;

namespace {

using namespace vellory;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const Project& largeProject()
{
    static const Project project = testdata::makeLargeProject();
    return project;
}

// The large project under new identifiers (its texts shared with it): one of a library whose
// projects hold no object in common.
Project renumbered(const Project& base, std::uint64_t first)
{
    Project project = base;
    project.id = IDGen::make("prj");
    auto next = first;
    const auto visit = [&](auto& self, CowList<Section>& sections) -> void {
        for (auto& section : sections) {
            section.id = testdata::numberedID("sec", next++);
            for (auto& block : section.blocks) {
                block.id = testdata::numberedID("blk", next++);
                for (auto& comment : block.comments)
                    comment.id = testdata::numberedID("cmt", next++);
                for (auto& suggestion : block.suggestions)
                    suggestion.id = testdata::numberedID("sug", next++);
            }
            self(self, section.children);
        }
    };
    visit(visit, project.sections);
    return project;
}

std::vector<Project> libraryOfLargeProjects(int count)
{
    std::vector<Project> projects;
    for (int i = 0; i < count; ++i)
        projects.push_back(renumbered(largeProject(), 1'000'000 * static_cast<std::uint64_t>(i + 1)));
    return projects;
}

// A folder of 100 large projects (about 1.8 MB of file each).
const fs::path& libraryOf100()
{
    static TemporaryFolder scratch;
    static const bool made = [] {
        ProjectStorage storage(scratch.path());
        storage.createFolders();
        for (const auto& project : libraryOfLargeProjects(100))
            storage.save(project);
        return true;
    }();
    (void)made;
    return scratch.path();
}

// What reading one file at its best keeps from file to file and from run to run: a parser and a
// padded buffer, each grown once to the largest file.
struct KeptReader {
    simdjson::dom::parser parser;
    std::vector<char> bytes;

    // The file's bytes followed by simdjson's padding; false when it could not be read.
    bool load(const fs::path& file, std::size_t& size)
    {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (fd < 0 || ::fstat(fd, &status) != 0) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        size = static_cast<std::size_t>(status.st_size);
        if (bytes.size() < size + simdjson::SIMDJSON_PADDING)
            bytes.resize(size + simdjson::SIMDJSON_PADDING);
        std::size_t read = 0;
        while (read < size) {
            const auto n = ::read(fd, bytes.data() + read, size - read);
            if (n <= 0)
                break;
            read += static_cast<std::size_t>(n);
        }
        ::close(fd);
        return read == size;
    }
};

// The readers of the anchor, handed to whichever thread reads the next file.
class KeptReaders {
public:
    std::unique_ptr<KeptReader> take()
    {
        const std::lock_guard lock(mutex_);
        if (spare_.empty())
            return std::make_unique<KeptReader>();
        auto reader = std::move(spare_.back());
        spare_.pop_back();
        return reader;
    }
    void giveBack(std::unique_ptr<KeptReader> reader)
    {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(reader));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<KeptReader>> spare_;
};

// The files the store reads at once when it opens a library.
constexpr unsigned filesReadAtOnce = 3;

// Reading and parsing every file of the library at its best: each file read into a padded buffer
// and parsed by a parser, both kept from run to run, on as many threads as the store reads files
// with.
double readAndParseSeconds(const fs::path& root, std::size_t& bytes)
{
    static KeptReaders readers;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root / "Projects"))
        files.push_back(entry.path());
    std::atomic<std::size_t> total = 0;
    std::atomic<bool> failed = false;
    const auto start = Clock::now();
    forEachInParallel(
        files.size(),
        [&](std::size_t i) {
            auto reader = readers.take();
            std::size_t size = 0;
            simdjson::dom::element root;
            if (!reader->load(files[i], size) || reader->parser.parse(reader->bytes.data(), size, false).get(root))
                failed = true;
            total += size;
            benchmark::DoNotOptimize(root);
            readers.giveBack(std::move(reader));
        },
        filesReadAtOnce);
    const double seconds = secondsSince(start);
    bytes = total;
    return failed ? -1 : seconds;
}

// The CPU time of every thread of this process so far, in seconds: beside the wall clock, it tells
// work from waiting.
double processCPUSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The pages this process has faulted in so far without reading them from disk: each a fresh page
// of memory the kernel had to clear and map.
long minorFaults()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Opening the library (every file read, parsed into records, indexed) beside reading every file and
// parsing it with simdjson.
void openLibraryOf100ProjectsBesideReadingAndParsing(benchmark::State& state)
{
    const auto& root = libraryOf100();
    ManualMainQueue queue;
    double opening = 0, parsing = 0, faults = 0, openingCPU = 0, parsingCPU = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto faultsBefore = minorFaults();
        double cpu = processCPUSeconds();
        auto start = Clock::now();
        auto store = std::make_unique<LibraryStore>(queue, ProjectStorage(root));
        const double open = secondsSince(start);
        openingCPU += processCPUSeconds() - cpu;
        faults += static_cast<double>(minorFaults() - faultsBefore);
        if (store->projects().size() != 100)
            state.SkipWithError("the library did not open");
        store.reset();
        opening += open;
        state.SetIterationTime(open);

        cpu = processCPUSeconds();
        const double parse = readAndParseSeconds(root, bytes);
        parsingCPU += processCPUSeconds() - cpu;
        if (parse < 0)
            state.SkipWithError("simdjson did not parse a file");
        parsing += parse;
    }
    state.counters["read_and_parse_ms"] = 1000 * parsing / static_cast<double>(state.iterations());
    state.counters["ratio"] = opening / parsing;
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["page_faults_per_open"] = faults / static_cast<double>(state.iterations());
    // The CPU time of all threads: the open's, and the ratio of the two.
    state.counters["open_cpu_ms"] = 1000 * openingCPU / static_cast<double>(state.iterations());
    state.counters["read_and_parse_cpu_ms"] = 1000 * parsingCPU / static_cast<double>(state.iterations());
    state.counters["cpu_ratio"] = openingCPU / parsingCPU;
}
BENCHMARK(openLibraryOf100ProjectsBesideReadingAndParsing)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The peak resident memory of a process that opens the library, as that process sees it (a spawned
// process starts with the peak of the one that spawned it).
long peakKilobytesOfOpening(const fs::path& root)
{
    TemporaryFolder scratch;
    const auto report = scratch.path() / "peak";
    std::string library = "VELLORY_BENCH_OPEN_LIBRARY=" + root.string();
    std::string peakFile = "VELLORY_BENCH_PEAK_FILE=" + report.string();
    std::vector<char*> environment;
    for (char** at = environ; *at; ++at)
        environment.push_back(*at);
    environment.push_back(library.data());
    environment.push_back(peakFile.data());
    environment.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* arguments[] = {self, nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, self, nullptr, nullptr, arguments, environment.data()) != 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    long kilobytes = -1;
    std::ifstream(report) >> kilobytes;
    return kilobytes;
}

void peakMemoryOfOpeningLibraryOf100Projects(benchmark::State& state)
{
    const auto& root = libraryOf100();
    TemporaryFolder empty;
    ProjectStorage(empty.path()).createFolders();
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(root / "Projects"))
        bytes += entry.file_size();
    long peak = 0, bare = 0;
    for (auto _ : state) {
        peak = peakKilobytesOfOpening(root);
        bare = peakKilobytesOfOpening(empty.path());
        if (peak < 0 || bare < 0)
            state.SkipWithError("the child that opens the library failed");
    }
    state.counters["peak_MB"] = static_cast<double>(peak) * 1024 / 1e6;
    state.counters["empty_library_peak_MB"] = static_cast<double>(bare) * 1024 / 1e6;
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_over_files"] = static_cast<double>(peak) * 1024 / static_cast<double>(bytes);
}
BENCHMARK(peakMemoryOfOpeningLibraryOf100Projects)->Unit(benchmark::kMillisecond)->Iterations(1);

void encodeLargeProject(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectStorage::encode(largeProject()));
}
BENCHMARK(encodeLargeProject)->Unit(benchmark::kMillisecond);

// Into a buffer kept from save to save, as the writer thread encodes.
void encodeLargeProjectInPlace(benchmark::State& state)
{
    std::string buffer;
    for (auto _ : state) {
        ProjectFile::write(largeProject(), buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(encodeLargeProjectInPlace)->Unit(benchmark::kMillisecond);

// The same bytes saved atomically at the least cost: a new temporary file written and synced,
// renamed over the target, and the folder synced. The floor any safe save pays.
void writeAtomically(const fs::path& folder, const std::string& bytes)
{
    const auto temporary = folder / ".plain.json.tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), (folder / "plain.json").c_str());
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(directory);
    ::close(directory);
}

// Encoding and writing the project file as the writer thread does per save, beside the atomic
// write of the same bytes, the two taken in turn. Besides the ratio of the means, the ratio of the
// fastest of each: the anchor at its best, where the other engineers' disk traffic delayed it least.
void saveLargeProjectBesideAtomicWrite(benchmark::State& state)
{
    TemporaryFolder scratch;
    ProjectStorage storage(scratch.path());
    storage.createFolders();
    const auto bytes = ProjectStorage::encode(largeProject());
    const auto plain = scratch.path() / "plain";
    fs::create_directory(plain);
    double saving = 0, writing = 0;
    double fastestSave = 1e9, fastestWrite = 1e9;
    for (auto _ : state) {
        auto start = Clock::now();
        storage.save(largeProject());
        const double save = secondsSince(start);
        saving += save;
        fastestSave = std::min(fastestSave, save);
        state.SetIterationTime(save);
        start = Clock::now();
        writeAtomically(plain, bytes);
        const double write = secondsSince(start);
        writing += write;
        fastestWrite = std::min(fastestWrite, write);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["atomic_write_ms"] = 1000 * writing / static_cast<double>(state.iterations());
    state.counters["atomic_write_best_ms"] = 1000 * fastestWrite;
    state.counters["ratio"] = saving / writing;
    state.counters["fastest_ratio"] = fastestSave / fastestWrite;
}
BENCHMARK(saveLargeProjectBesideAtomicWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

// One keystroke through the store (find the block, copy, edit, compare, stamp, put back) for a
// block of the last of 100 large projects, beside the same call in a library of one small project.
void setBlockTextInLibraryOf100BesideOneSmallProject(benchmark::State& state)
{
    ManualMainQueue queue;
    LibraryStore large(queue, libraryOfLargeProjects(100));
    const auto& last = large.projects().back();
    const auto largeBlock = last.sections[2].children[3].children[1].blocks[7].id;

    Project small;
    small.id = IDGen::make("prj");
    Section chapter {.id = IDGen::make("sec"), .title = "One"};
    chapter.blocks.push_back(Block::make(BlockKind::paragraph, "The ferry left at dawn."));
    chapter.blocks.push_back(Block::make(BlockKind::paragraph, "Nobody saw her board it."));
    const auto smallBlock = chapter.blocks[1].id;
    small.sections.push_back(std::move(chapter));
    LibraryStore smallLibrary(queue, {small});

    const std::string typed[] = {"Nobody saw her board it", "Nobody saw her board it."};
    constexpr int calls = 200;
    double inLarge = 0, inSmall = 0;
    int keystroke = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < calls; ++i)
            large.blocks().setText(largeBlock, typed[++keystroke % 2]);
        const double call = secondsSince(start) / calls;
        inLarge += call;
        state.SetIterationTime(call);
        start = Clock::now();
        for (int i = 0; i < calls; ++i)
            smallLibrary.blocks().setText(smallBlock, typed[++keystroke % 2]);
        inSmall += secondsSince(start) / calls;
    }
    state.counters["small_library_us"] = 1e6 * inSmall / static_cast<double>(state.iterations());
    state.counters["ratio"] = inLarge / inSmall;
}
BENCHMARK(setBlockTextInLibraryOf100BesideOneSmallProject)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A project of 2,000 words like the large one: two chapters of 20 of its paragraphs (with their
// comments and suggestions) and ten of its story-bible entries.
Project twoThousandWordProject()
{
    Project project = largeProject();
    project.id = IDGen::make("prj");
    project.title = "A Short Story";
    const auto& scenes = largeProject().sections[0].children[0].children;
    CowList<Section> chapters;
    for (std::size_t c = 0; c < 2; ++c) {
        Section chapter {.id = IDGen::make("sec"), .title = "Chapter " + std::to_string(c + 1),
            .kind = SectionKind::chapter};
        for (std::size_t b = 0; b < 20; ++b)
            chapter.blocks.push_back(scenes[c].blocks[b % scenes[c].blocks.size()]);
        chapters.push_back(std::move(chapter));
    }
    project.sections = std::move(chapters);
    CowList<CodexEntry> entries;
    for (std::size_t e = 0; e < 10; ++e)
        entries.push_back(largeProject().entries[e]);
    project.entries = std::move(entries);
    return project;
}

// A library folder holding only the project.
struct LibraryOfOne {
    TemporaryFolder scratch;
    LibraryOfOne(const Project& project)
    {
        ProjectStorage storage(scratch.path());
        storage.createFolders();
        storage.save(project);
    }
};

// The application's keystroke: the editor's typing path (the block found through the index, the
// project copied, edited, compared, stamped and put back, the view told, the save scheduled, and
// the burst's "Typing" step taking the keystroke), for a block in the middle of the manuscript and
// one in the last section of the last of 100 large projects in a library folder, beside the same
// in a project of 2,000 words alone in a library folder of its own.
void keystrokeInLibraryOf100BesideA2000WordProject(benchmark::State& state)
{
    ManualMainQueue queue;
    LibraryStore large(queue, ProjectStorage(libraryOf100()));
    const LibraryOfOne smallFolder(twoThousandWordProject());
    LibraryStore small(queue, ProjectStorage(smallFolder.scratch.path()));
    if (large.projects().size() != 100 || small.projects().size() != 1) {
        state.SkipWithError("a library did not open");
        return;
    }
    auto undo = std::make_shared<UndoManager>(queue);
    large.setUndoManager(undo);
    small.setUndoManager(undo);
    const auto& last = large.projects().back();
    const std::string middleBlock = last.sections[2].children[3].children[1].blocks[12].id;
    const std::string lastSectionBlock = last.sections[4].children[5].children[3].blocks[12].id;
    const std::string smallBlock = small.projects().front().sections[1].blocks[10].id;

    constexpr int calls = 200;
    int keystroke = 0;
    // Each burst of keystrokes in one block is one step; the queue's clock stands still, so the
    // burst never pauses.
    const auto typeInto = [&](LibraryStore& store, const std::string& blockID) {
        store.typing().endBurst();
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i)
            store.typing().type(
                {TypedField::Name::blockText, blockID}, "Typed " + std::to_string(++keystroke));
        const double call = secondsSince(start) / calls;
        queue.runPending();
        return call;
    };
    double inMiddle = 0, inLastSection = 0, inSmall = 0;
    for (auto _ : state) {
        const double middle = typeInto(large, middleBlock);
        inMiddle += middle;
        inLastSection += typeInto(large, lastSectionBlock);
        inSmall += typeInto(small, smallBlock);
        state.SetIterationTime(middle);
    }
    const auto perCall = [&](double total) { return 1e6 * total / static_cast<double>(state.iterations()); };
    state.counters["last_section_us"] = perCall(inLastSection);
    state.counters["small_project_us"] = perCall(inSmall);
    state.counters["ratio_middle"] = inMiddle / inSmall;
    state.counters["ratio_last_section"] = inLastSection / inSmall;
    // Nothing is saved: the library of 100 stays as the other benchmarks read it.
}
BENCHMARK(keystrokeInLibraryOf100BesideA2000WordProject)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(30);

std::size_t heapBytesInUse()
{
    const auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap bytes that 100 one-block edits of the large project add to a store, less what the same
// edits add to a store without an undo manager (the project's own new texts and the lists the edits
// make its own): what each undo step keeps.
double heapGrowthOfOneBlockEdits(bool undoable)
{
    ManualMainQueue queue;
    LibraryStore store(queue, {ProjectFile::read(ProjectFile::write(largeProject()))});
    auto undo = std::make_shared<UndoManager>(queue);
    if (undoable)
        store.setUndoManager(undo);
    std::vector<std::string> blockIDs;
    for (const auto& part : largeProject().sections)
        for (const auto& chapter : part.children)
            for (const auto& scene : chapter.children)
                for (const auto& block : scene.blocks)
                    blockIDs.push_back(block.id);
    const auto before = heapBytesInUse();
    for (std::size_t i = 0; i < 100; ++i) {
        const auto& id = blockIDs[i * 29 % blockIDs.size()];
        queue.post(
            [&] { store.blocks().update(id, "Edited in step " + std::to_string(i), std::nullopt, true); });
        queue.runPending();
    }
    return static_cast<double>(heapBytesInUse()) - static_cast<double>(before);
}

void undoStepsOfOneBlockEdits(benchmark::State& state)
{
    double withUndo = 0, withoutUndo = 0;
    for (auto _ : state) {
        withoutUndo = heapGrowthOfOneBlockEdits(false);
        withUndo = heapGrowthOfOneBlockEdits(true);
    }
    state.counters["bytes_per_step"] = (withUndo - withoutUndo) / 100;
    state.counters["edit_bytes_without_undo"] = withoutUndo / 100;
}
BENCHMARK(undoStepsOfOneBlockEdits)->Unit(benchmark::kMillisecond)->Iterations(1);

// One keystroke's edit of the large project through the store's mutation routine.
void editLargeProjectInStore(benchmark::State& state)
{
    TemporaryFolder scratch;
    ManualMainQueue queue;
    LibraryStore store(queue, ProjectStorage(scratch.path()));
    const auto id = store.library().add(largeProject()).id;
    int keystroke = 0;
    for (auto _ : state) {
        editProject(store, id, std::nullopt, [&](Project& project) {
            project.sections[2].children[3].children[1].blocks[7].text
                = "Typed " + std::to_string(++keystroke);
        });
    }
    store.flushDirty();
}
BENCHMARK(editLargeProjectInStore)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The child of peakMemoryOfOpeningLibraryOf100Projects: opens the library and ends.
    if (const char* root = std::getenv("VELLORY_BENCH_OPEN_LIBRARY")) {
        ManualMainQueue queue;
        LibraryStore store(queue, ProjectStorage(root));
        std::ofstream(std::getenv("VELLORY_BENCH_PEAK_FILE")) << bench::statusKilobytes("VmHWM:");
        return store.loadError() ? 1 : 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
