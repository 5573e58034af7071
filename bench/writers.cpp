#include "export/ExportDocument.h"
#include "export/writers/HTMLRenderer.h"
#include "export/writers/MarkdownRenderer.h"
#include "export/writers/PlainTextRenderer.h"
#include "pictures/PictureFixtures.h"
#include "tools/LargeProject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

// The writers against pandoc on one book: the 150,000-word novel with 40 illustrations, each with its
// own 1200 × 800 JPEG of about 230 KB, as a photograph of that size weighs. pandoc converts the book's own
// Markdown export to HTML in the same run, and the ratios are printed at the end.
namespace {

using namespace vellory;
using Clock = std::chrono::steady_clock;

struct Book {
    testing::PictureFixtures fixtures;
    ExportOptions options;
    ExportDocument document;
    std::string markdown;
};

Project projectWithPictures()
{
    Project project = testdata::makeLargeProject();
    int added = 0;
    for (Section& part : project.sections) {
        for (Section& chapter : part.children) {
            for (int i = 0; i < 2 && added < 40; ++i, ++added) {
                Block illustration
                    = Block::make(BlockKind::illustration, "The harbour at dusk, seen from the ferry.");
                illustration.image = "picture-" + std::to_string(added) + ".jpg";
                chapter.blocks.push_back(std::move(illustration));
            }
        }
    }
    return project;
}

// Made on first use and dropped before the program ends, which removes its picture folder.
std::unique_ptr<Book>& bookHolder()
{
    static std::unique_ptr<Book> book;
    return book;
}

Book& book()
{
    std::unique_ptr<Book>& made = bookHolder();
    if (!made) {
        made = std::make_unique<Book>();
        Book* book = made.get();
        book->fixtures.run({"vips", "gaussnoise", "noise.v", "1200", "800", "--sigma", "8", "--mean", "128"});
        book->fixtures.run({"vips", "colourspace", "noise.v", "noise.jpg[Q=85]", "srgb"});
        const std::vector<std::uint8_t> jpeg = book->fixtures.read("noise.jpg");
        book->options.format = ExportFormat::html;
        book->options.includeSynopses = true;
        book->document = ExportDocument::build(projectWithPictures(), book->options,
            [&jpeg](std::string_view) -> std::optional<std::vector<std::uint8_t>> { return jpeg; });
        book->markdown = MarkdownRenderer::render(book->document, std::string_view("Book images"));
    }
    return *made;
}

std::map<std::string, double>& secondsPerRun()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

template<class Render> void measure(benchmark::State& state, const char* name, Render render)
{
    Book& b = book();
    std::size_t bytes = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const std::string out = render(b);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    secondsPerRun()[name] = std::chrono::duration<double>(Clock::now() - start).count()
        / static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void markdown(benchmark::State& state)
{
    measure(state, "markdown",
        [](Book& b) { return MarkdownRenderer::render(b.document, std::string_view("Book images")); });
}
BENCHMARK(markdown)->Unit(benchmark::kMillisecond);

void plainText(benchmark::State& state)
{
    measure(state, "plain text", [](Book& b) { return PlainTextRenderer::render(b.document); });
}
BENCHMARK(plainText)->Unit(benchmark::kMillisecond);

void html(benchmark::State& state)
{
    measure(state, "html", [](Book& b) { return HTMLRenderer::render(b.document, b.options); });
}
BENCHMARK(html)->Unit(benchmark::kMillisecond);

// pandoc reads the Markdown export and writes a standalone HTML file; the pictures stay links.
void pandocMarkdownToHTML(benchmark::State& state)
{
    Book& b = book();
    std::ofstream(b.fixtures.path("book.md"), std::ios::binary) << b.markdown;
    const auto start = Clock::now();
    for (auto _ : state)
        b.fixtures.run({"pandoc", "-f", "commonmark", "-t", "html", "-s", "--metadata", "title=Book", "-o",
            "book.html", "book.md"});
    secondsPerRun()["pandoc"] = std::chrono::duration<double>(Clock::now() - start).count()
        / static_cast<double>(state.iterations());
}
BENCHMARK(pandocMarkdownToHTML)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bookHolder().reset();
    const auto& seconds = secondsPerRun();
    if (const auto pandoc = seconds.find("pandoc"); pandoc != seconds.end()) {
        for (const auto& [name, time] : seconds) {
            if (name != "pandoc")
                std::printf("%-12s %9.3f ms   pandoc %8.1f ms   pandoc / %s = %.0fx\n", name.c_str(),
                    time * 1e3, pandoc->second * 1e3, name.c_str(), pandoc->second / time);
        }
    }
    return 0;
}
