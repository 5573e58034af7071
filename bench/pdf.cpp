#include "export/ExportDocument.h"
#include "export/pdf/Chunks.h"
#include "export/pdf/Geometry.h"
#include "export/pdf/Pouring.h"
#include "export/pdf/internal/TextEngine.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vellory;

// The 150,000-word novel set on A5 pages with the default typography (Times New Roman 12, 1.25 spacing).
struct NovelOnA5 {
    ExportDocument document;
    PDFRenderer::Geometry geometry;
    PDFRenderer::Look look;

    NovelOnA5()
    {
        const Project project = testdata::makeLargeProject();
        ExportOptions options;
        options.format = ExportFormat::pdf;
        document = ExportDocument::build(project, options);
        PageSetup setup;
        setup.trim = TrimSize::a5;
        geometry = PDFRenderer::Geometry::fromPageSetup(setup);
        look = PDFRenderer::Look::fromOptions(options);
    }
};

// Chunking, setting every paragraph in lines and handing out A5 frames, on 1, 2 and 4 threads.
void chunkAndFillA5Frames(benchmark::State& state)
{
    static const NovelOnA5 novel;
    const double width = novel.geometry.textWidth();
    const double height = novel.geometry.textHeight();
    std::size_t pages = 0;
    for (auto _ : state) {
        auto chunks = PDFRenderer::chunks(
            novel.document.items(), novel.document.layouts, novel.look, width, 0.75 * height);
        std::vector<PDFRenderer::StyledText> texts;
        for (auto& chunk : chunks) {
            if (auto* group = std::get_if<PDFRenderer::Group>(&chunk))
                texts.push_back(std::move(group->text));
        }
        PDFRenderer::TextEngine engine("en", static_cast<unsigned>(state.range(0)));
        pages = 0;
        for (const auto& text : engine.typeset(std::move(texts), width))
            pages += PDFRenderer::pour(text, height).size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pages/s"] = benchmark::Counter(
        static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(chunkAndFillA5Frames)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
