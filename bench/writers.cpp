/*
 * Times five writers on one shared book and sets them beside pandoc runs on that book's Markdown.
 * Whichever benchmark runs first builds the book through book(), before its own clock starts, and
 * the others reuse it. measure() and pandoc() each leave their seconds per iteration in
 * secondsPerRun() under a display name. main() runs the benchmarks, drops the book, then looks up
 * pairs of those names to print the ratios, so a name has to be spelled alike in both places.
 */
#include "export/ExportDocument.h"
#include "export/writers/DOCXRenderer.h"
#include "export/writers/EPUBRenderer.h"
#include "export/writers/HTMLRenderer.h"
#include "export/writers/MarkdownRenderer.h"
#include "export/writers/PlainTextRenderer.h"
#include "support/PictureFixtures.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

// The writers against pandoc on one book: the 150,000-word novel with 40 illustrations, each showing
// under its own file name a 1200 × 800 JPEG of about 230 KB, as a photograph of that size weighs. pandoc
// converts the book's own Markdown export to HTML, EPUB and DOCX in the same run, and the ratios are printed
// at the end.
namespace {

using namespace vellory;
using Clock = std::chrono::steady_clock;

struct Book {
    testing::PictureFixtures fixtures;
    ExportOptions options;
    ExportDocument document;
    std::string markdown;
};

// Walks the direct children of each part and appends up to two illustrations to each, so 20
// chapters are needed to reach 40. The files are named picture-0.jpg to picture-39.jpg; a distinct
// name for each keeps the pictures apart although their bytes are equal.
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
    // Held by pointer rather than as a plain static Book, so main() can destroy it at a chosen
    // moment. If no benchmark asked for the book, the pointer is null and the reset does nothing.
    static std::unique_ptr<Book> book;
    return book;
}

Book& book()
{
    std::unique_ptr<Book>& made = bookHolder();
    if (!made) {
        made = std::make_unique<Book>();
        Book* book = made.get();
        // Noise is used because a flat picture would compress to far less than a photograph. The
        // second command reads the noise.v that the first one writes, so their order is fixed.
        book->fixtures.run({"vips", "gaussnoise", "noise.v", "1200", "800", "--sigma", "8", "--mean", "128"});
        book->fixtures.run({"vips", "colourspace", "noise.v", "noise.jpg[Q=85]", "srgb"});
        const std::vector<std::uint8_t> jpeg = book->fixtures.read("noise.jpg");
        book->options.format = ExportFormat::html;
        book->options.includeSynopses = true;
        // The loader ignores the name it is given and answers with the same JPEG bytes each time.
        book->document = ExportDocument::build(projectWithPictures(), book->options,
            [&jpeg](std::string_view) -> std::optional<std::vector<std::uint8_t>> { return jpeg; });
        // The folder name given here is the one pandoc() later creates and fills, so the links in
        // the Markdown lead to real files.
        book->markdown = MarkdownRenderer::render(book->document, std::string_view("Book images"));
    }
    return *made;
}

// The library may run a benchmark several times while it settles the iteration count. Each run
// overwrites the entry, so the last one is what main() prints.
std::map<std::string, double>& secondsPerRun()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

template<class Render> void measure(benchmark::State& state, const char* name, Render render)
{
    Book& b = book();
    std::size_t bytes = 0;
    // A wall clock of its own gives the writers and pandoc the same measure, whatever time the
    // library reports for each benchmark.
    const auto start = Clock::now();
    for (auto _ : state) {
        const std::string out = render(b);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // The whole loop divided by its iterations: 50 renders in 2 s give 0.04, printed as 40.000 ms.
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

void epub(benchmark::State& state)
{
    // Taken once outside the loop, so each iteration renders with the same date.
    const Instant date = std::chrono::system_clock::now();
    measure(state, "epub", [date](Book& b) { return EPUBRenderer::render(b.document, b.options, date); });
}
BENCHMARK(epub)->Unit(benchmark::kMillisecond)->UseRealTime();

void docx(benchmark::State& state)
{
    const Instant date = std::chrono::system_clock::now();
    measure(state, "docx",
        [date](Book& b) { return DOCXRenderer::render(b.document, b.options, std::nullopt, date); });
}
BENCHMARK(docx)->Unit(benchmark::kMillisecond)->UseRealTime();

// pandoc reads the Markdown export and writes the same format; for HTML the pictures stay links,
// for EPUB and DOCX it reads them from the picture folder, as our writers carry them.
void pandoc(benchmark::State& state, const char* format, const char* name)
{
    Book& b = book();
    std::filesystem::create_directories(b.fixtures.path("Book images"));
    for (const ExportDocument::Picture& picture : b.document.pictures)
        b.fixtures.write("Book images/" + picture.name, picture.bytes());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes
    // book.md before pandoc reads it.
    std::ofstream(b.fixtures.path("book.md"), std::ios::binary) << b.markdown;
    const std::string output = std::string("book.") + (std::string_view(format) == "html" ? "html" : format);
    const auto start = Clock::now();
    for (auto _ : state)
        b.fixtures.run({"pandoc", "-f", "commonmark", "-t", format, "-s", "--metadata", "title=Book", "-o",
            output, "book.md"});
    secondsPerRun()[name] = std::chrono::duration<double>(Clock::now() - start).count()
        / static_cast<double>(state.iterations());
}
// pandoc works in a process of its own, so this thread's CPU time would miss nearly all of it;
// real time counts the wait. Three fixed iterations keep the slow runs few.
BENCHMARK_CAPTURE(pandoc, html, "html", "pandoc html")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(pandoc, epub, "epub3", "pandoc epub")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(pandoc, docx, "docx", "pandoc docx")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bookHolder().reset();
    const auto& seconds = secondsPerRun();
    const std::pair<const char*, const char*> pairs[]
        = {{"markdown", "pandoc html"}, {"plain text", "pandoc html"}, {"html", "pandoc html"},
            {"epub", "pandoc epub"}, {"docx", "pandoc docx"}};
    for (const auto& [ours, theirs] : pairs) {
        const auto mine = seconds.find(ours);
        const auto peer = seconds.find(theirs);
        // A benchmark left out by a command-line filter has no entry, and its pair is skipped.
        // With 5 ms against 400 ms the ratio prints as 80x.
        if (mine != seconds.end() && peer != seconds.end())
            std::printf("%-10s %9.3f ms   %-11s %8.1f ms   ratio %.0fx\n", ours, mine->second * 1e3, theirs,
                peer->second * 1e3, peer->second / mine->second);
    }
    return 0;
}
