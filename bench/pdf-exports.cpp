// The memory an application keeps after exporting a long book as PDF a dozen times, as an author
// might in an afternoon: resident memory before the first and 5 s after the last of 12 exports of a
// book of about 10 MB, each written to a file on a thread of its own as the MCP tool workers write
// them, one at a time and four at a time. Goal: growth at most 150 MB, and about nothing for each
// export after the first round (measured 5 s after it). The time of one export stands beside
// LibreOffice's in bench_pdf.
#include "PeakMemory.h"
#include "export/Exporter.h"
#include "store/ProjectStorage.h"
#include "support/AllocatedBytes.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace vellory;
using Clock = std::chrono::steady_clock;

constexpr int exports = 12;
constexpr auto settling = std::chrono::seconds(5);

// About 10 MB of project file: 10 parts of 10 chapters, 18,000 paragraphs of 50 words (900,000
// words), with the large project's comments, suggestions and story bible.
const Project& tenMegabyteBook()
{
    static const Project project = testdata::makeLargeProject(
        {.parts = 10, .chaptersPerPart = 10, .scenesPerChapter = 3, .paragraphs = 18'000});
    return project;
}

ExportOptions pdfOptions()
{
    ExportOptions options;
    options.format = ExportFormat::pdf;
    return options;
}

struct Scratch {
    std::filesystem::path path = [] {
        char pattern[] = "/tmp/vellory-bench-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    ~Scratch() { std::filesystem::remove_all(path); }
};

// Exports the book `exports` times, `atOnce` at a time, each on a thread of its own.
void exportRepeatedly(benchmark::State& state)
{
    const auto atOnce = static_cast<int>(state.range(0));
    const Project& project = tenMegabyteBook();
    const double fileMB = static_cast<double>(ProjectStorage::encode(project).size()) / 1e6;
    Scratch scratch;
    const auto exportRound = [&](int first) {
        std::vector<std::future<void>> running;
        for (int k = first; k < std::min(exports, first + atOnce); ++k) {
            running.push_back(std::async(std::launch::async, [&, k] {
                Exporter::write(project, pdfOptions(), scratch.path / ("book" + std::to_string(k) + ".pdf"));
            }));
        }
        for (auto& exporting : running)
            exporting.get();
    };
    double before = 0;
    double afterFirst = 0;
    double after = 0;
    double live = 0; // allocated and not freed, 5 s after the last export
    double busiest = 0; // right after a round, before the memory goes back
    double seconds = 0;
    for (auto _ : state) {
        before = bench::heldResidentMB();
        auto start = Clock::now();
        exportRound(0);
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        busiest = bench::heldResidentMB();
        std::this_thread::sleep_for(settling);
        afterFirst = bench::heldResidentMB();
        start = Clock::now();
        for (int done = atOnce; done < exports; done += atOnce) {
            exportRound(done);
            busiest = std::max(busiest, bench::heldResidentMB());
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(settling);
        after = bench::heldResidentMB();
        live = static_cast<double>(testing::allocatedBytes()) / (1024.0 * 1024.0);
    }
    // What each export after the first round keeps, once the memory has gone back.
    const double perExport = (after - afterFirst) / static_cast<double>(exports - atOnce);
    state.counters["file_MB"] = fileMB;
    state.counters["before_MB"] = before;
    state.counters["busiest_MB"] = busiest;
    state.counters["after_MB"] = after;
    state.counters["live_MB"] = live;
    state.counters["growth_MB"] = after - before;
    state.counters["per_export_growth_MB"] = perExport;
    state.counters["s_per_export"] = seconds / exports;
    std::printf(
        "%d at a time: %.0f MB before the first export, %.0f MB 5 s after the last (%.0f MB of it in use): "
        "growth %.0f MB (goal at most 150); %.0f MB at the busiest; per export after the first round "
        "%+.1f MB (goal 0 +- 5)\n",
        atOnce, before, after, live, after - before, busiest, perExport);
}
BENCHMARK(exportRepeatedly)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(exportRepeatedly)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
