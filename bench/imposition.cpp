#include "export/pdf/Imposition.h"

#include "export/ExportDocument.h"
#include "export/pdf/Chunks.h"
#include "export/pdf/Geometry.h"
#include "export/pdf/Pouring.h"
#include "export/pdf/internal/FrameDrawing.h"
#include "export/pdf/internal/TextEngine.h"
#include "pictures/PictureFixtures.h"
#include "tools/LargeProject.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

// Imposing a 400-page book on A4 sheets against qpdf copying the same 400 pages into a new file, in
// the same run. The book is the 150,000-word novel set on A5 pages by the text engine.
namespace {

using namespace vellory;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t bookPages = 400;

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> novelOnA5()
{
    ExportOptions options;
    options.format = ExportFormat::pdf;
    const ExportDocument document = ExportDocument::build(testdata::makeLargeProject(), options);
    PageSetup setup;
    setup.trim = TrimSize::a5;
    const auto geometry = PDFRenderer::Geometry::fromPageSetup(setup);
    const auto look = PDFRenderer::Look::fromOptions(options);
    const double width = geometry.textWidth();
    const double height = geometry.textHeight();
    std::vector<PDFRenderer::StyledText> texts;
    for (auto& chunk : PDFRenderer::chunks(document.items(), document.layouts, look, width, 0.75 * height)) {
        if (auto* group = std::get_if<PDFRenderer::Group>(&chunk))
            texts.push_back(std::move(group->text));
    }
    PDFRenderer::TextEngine engine("en");
    std::vector<std::uint8_t> bytes;
    const auto media = geometry.mediaBox();
    cairo_surface_t* surface
        = cairo_pdf_surface_create_for_stream(appendTo, &bytes, media.width, media.height);
    cairo_t* cr = cairo_create(surface);
    std::vector<PDFRenderer::TextFrame> frames;
    for (const auto& text : engine.typeset(std::move(texts), width)) {
        for (auto& frame : PDFRenderer::pour(text, height))
            frames.push_back(std::move(frame));
    }
    frames.resize(bookPages);
    for (const auto& frame : frames) {
        const auto area = geometry.textArea(PageSide::recto);
        PDFRenderer::drawFrameText(cr, frame, area.x, media.height - area.maxY());
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return bytes;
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
