// The library store's paths: opening a library of 100 projects, saving the 150,000-word project
// (encoding, and the atomic, synced write the writer thread makes), and one keystroke's edit on
// the main thread.

#include "model/ProjectFile.h"
#include "platform/ManualMainQueue.h"
#include "store/LibraryStore.h"
#include "store/ProjectStorage.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace vellory;
namespace fs = std::filesystem;

// A folder under the system's temporary folder, removed when the program ends.
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "vellory-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const Project& largeProject()
{
    static const Project project = testdata::makeLargeProject();
    return project;
}

const fs::path& libraryOf100()
{
    static Scratch scratch;
    static const bool made = (testdata::writeLibraryOfParts(scratch.path(), 100), true);
    (void)made;
    return scratch.path();
}

void openLibraryOf100Projects(benchmark::State& state)
{
    const auto& root = libraryOf100();
    ManualMainQueue queue;
    for (auto _ : state) {
        LibraryStore store(queue, ProjectStorage(root));
        if (store.projects().size() != 100)
            state.SkipWithError("the library did not open");
        benchmark::DoNotOptimize(store.projects().data());
    }
}
BENCHMARK(openLibraryOf100Projects)->Unit(benchmark::kMillisecond);

void encodeLargeProject(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectStorage::encode(largeProject()));
}
BENCHMARK(encodeLargeProject)->Unit(benchmark::kMillisecond);

// Encoding, writing a temporary file, syncing it, renaming it over the project file and syncing
// the folder: what the writer thread does per save.
void saveLargeProject(benchmark::State& state)
{
    Scratch scratch;
    ProjectStorage storage(scratch.path());
    storage.createFolders();
    for (auto _ : state)
        storage.save(largeProject());
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * ProjectStorage::encode(largeProject()).size()));
}
BENCHMARK(saveLargeProject)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke's edit of the large project through the store: copy, edit, compare, stamp, put
// back, restart the save's wait. What the main thread pays per keystroke; saving runs elsewhere.
void editLargeProjectInStore(benchmark::State& state)
{
    Scratch scratch;
    ManualMainQueue queue;
    LibraryStore store(queue, ProjectStorage(scratch.path()));
    const auto id = store.addProject(largeProject()).id;
    int keystroke = 0;
    for (auto _ : state) {
        store.mutate(id, std::nullopt, [&](Project& project) {
            project.sections[2].children[3].children[1].blocks[7].text
                = "Typed " + std::to_string(++keystroke);
        });
    }
    store.flushDirty();
}
BENCHMARK(editLargeProjectInStore)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
