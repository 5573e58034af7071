#include "export/pdf/Imposition.h"

#include "export/ExportDocument.h"
#include "export/pdf/PDFRenderer.h"
#include "support/LargeProject.h"
#include "support/PictureFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

// Imposing a 400-page book on A4 sheets against qpdf copying the same 400 pages into a new file, in
// the same run. The book is the first 400 pages of the 150,000-word novel's book PDF on A5.
namespace {

using namespace vellory;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t bookPages = 400;

// The novel's book PDF on A5 pages with the default typography.
std::vector<std::uint8_t> novelOnA5()
{
    ExportOptions options;
    options.format = ExportFormat::pdf;
    const ExportDocument document = ExportDocument::build(testdata::makeLargeProject(), options);
    PageSetup setup;
    setup.trim = TrimSize::a5;
    return PDFRenderer::render(document, options, setup).bytes;
}

struct Bench {
    testing::PictureFixtures folder;
    std::vector<std::uint8_t> book = novelOnA5();

    // On A4 sheets in signatures chosen for 400 pages, with or without the instructions page.
    static SheetPlan plan(bool instructions)
    {
        PageSetup setup;
        setup.trim = TrimSize::a5;
        SheetOptions options;
        options.instructions = instructions;
        return SheetPlan::plan(bookPages, setup, options, false);
    }
};

Bench& bench()
{
    static Bench made;
    return made;
}

std::map<std::string, double>& secondsPerRun()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

void imposeBook(benchmark::State& state)
{
    Bench& b = bench();
    const SheetPlan plan = Bench::plan(state.range(0) != 0);
    std::size_t bytes = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const auto sheets = PDFRenderer::impose(b.book, plan, "The Long Field");
        bytes = sheets.size();
        benchmark::DoNotOptimize(sheets.data());
    }
    secondsPerRun()[state.range(0) != 0 ? "impose" : "impose without instructions"]
        = std::chrono::duration<double>(Clock::now() - start).count()
        / static_cast<double>(state.iterations());
    state.counters["sides"] = static_cast<double>(2 * plan.sheetCount());
    state.counters["book MB"] = static_cast<double>(b.book.size()) / 1e6;
    state.counters["sheets MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(imposeBook)->ArgName("instructions")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void qpdfCopiesThePages(benchmark::State& state)
{
    Bench& b = bench();
    b.folder.write("book.pdf", b.book);
    const auto start = Clock::now();
    for (auto _ : state)
        b.folder.run(
            {"qpdf", "--empty", "--pages", "book.pdf", "1-" + std::to_string(bookPages), "--", "copy.pdf"});
    secondsPerRun()["qpdf"] = std::chrono::duration<double>(Clock::now() - start).count()
        / static_cast<double>(state.iterations());
    // The same 400 pages as a book of their own, to set the sheets' size against.
    state.counters["copy MB"]
        = static_cast<double>(std::filesystem::file_size(b.folder.path("copy.pdf"))) / 1e6;
}
BENCHMARK(qpdfCopiesThePages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& seconds = secondsPerRun();
    if (seconds.count("qpdf") == 0)
        return 0;
    for (const char* ours : {"impose", "impose without instructions"}) {
        if (seconds.count(ours) != 0) {
            std::printf("%s %.1f ms, qpdf --pages %.1f ms: %.2fx qpdf's time\n", ours, seconds.at(ours) * 1e3,
                seconds.at("qpdf") * 1e3, seconds.at(ours) / seconds.at("qpdf"));
        }
    }
    return 0;
}
