/*
 * Times the PDF export of a long book at several depths: line setting and frame filling alone, the
 * page plan, the finished bytes, one huge paragraph without breaks, and a conversion of the same
 * book by LibreOffice. The book and the unbroken paragraphs are built on first use, kept in
 * function statics and only read afterwards, so repeated runs measure the same input. The untimed
 * results, such as page counts and sizes, go out as counters. The comparison also needs a scratch
 * folder and a child process, and is skipped when a trial conversion fails.
 */
#include "export/ExportDocument.h"
#include "export/pdf/Chunks.h"
#include "export/pdf/Geometry.h"
#include "export/pdf/PDFRenderer.h"
#include "export/pdf/Pouring.h"
#include "export/pdf/TextEngine.h"
#include "export/writers/DOCXRenderer.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

// POSIX leaves this declaration to the program. The child gets the same environment through it.
extern char** environ;

namespace {

using namespace vellory;

ExportOptions pdfOptions()
{
    ExportOptions options;
    options.format = ExportFormat::pdf;
    return options;
}

// The 150,000-word project as the PDF export sees it, on its own page setup (A4, facing pages).
struct Novel {
    // Members are initialised in this order, and it matters: the document is built from the
    // project, and the setup is copied from the project's page, which must be present.
    Project project = testdata::makeLargeProject();
    ExportDocument document = ExportDocument::build(project, pdfOptions());
    PageSetup setup = *project.page;
};

const Novel& novel()
{
    static const Novel made;
    return made;
}

// Chunking, setting every paragraph in lines and handing out A5 frames, on 1, 2 and 4 threads.
void chunkAndFillA5Frames(benchmark::State& state)
{
    const ExportDocument& document = novel().document;
    PageSetup setup;
    setup.trim = TrimSize::a5;
    const auto geometry = PDFRenderer::Geometry::fromPageSetup(setup);
    const auto look = PDFRenderer::Look::fromOptions(pdfOptions());
    const double width = geometry.textWidth();
    const double height = geometry.textHeight();
    std::size_t pages = 0;
    for (auto _ : state) {
        auto chunks = PDFRenderer::chunks(document.items(), document.layouts, look, width, 0.75 * height);
        std::vector<PDFRenderer::StyledText> texts;
        // Only groups carry text to set; other chunks are passed over. The text is moved out,
        // which is why the chunks are made anew in each iteration.
        for (auto& chunk : chunks) {
            if (auto* group = std::get_if<PDFRenderer::Group>(&chunk))
                texts.push_back(std::move(group->text));
        }
        // A new engine for each iteration keeps its set-up in the measured time and carries
        // nothing over from the iteration before.
        PDFRenderer::TextEngine engine("en", static_cast<unsigned>(state.range(0)));
        // Reset here so that the counter holds the pages of one run, not the sum over the
        // iterations.
        pages = 0;
        for (const auto& text : engine.typeset(std::move(texts), width))
            pages += PDFRenderer::pour(text, height).size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = static_cast<double>(pages);
    // Pages of one run times the runs, divided by elapsed time: 400 pages in 10 iterations taking
    // 2 s give 2,000 pages/s.
    state.counters["pages/s"] = benchmark::Counter(
        static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time, because the CPU time of the calling thread would leave out work done on other
// threads.
BENCHMARK(chunkAndFillA5Frames)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page plan alone, as the export sheet's preview asks for it: nothing drawn.
void novelPagePlan(benchmark::State& state)
{
    std::int64_t pages = 0;
    for (auto _ : state)
        pages = PDFRenderer::layout(novel().document, pdfOptions(), novel().setup).plan.pageCount();
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(novelPagePlan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole book PDF.
void novelPDF(benchmark::State& state)
{
    std::size_t bytes = 0;
    std::int64_t pages = 0;
    for (auto _ : state) {
        const auto rendered = PDFRenderer::render(novel().document, pdfOptions(), novel().setup);
        bytes = rendered.bytes.size();
        pages = rendered.plan.pageCount();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(novelPDF)->Unit(benchmark::kMillisecond)->UseRealTime();

// One paragraph of the given number of characters with no space or other break opportunity in it
// (a legal text): its lines must be set in time linear in its length.
const ExportDocument& unbrokenParagraph(std::int64_t characters)
{
    // The library may call a benchmark several times while it settles on an iteration count, so
    // each length is built once. References into a map stay valid when other lengths are added.
    static std::map<std::int64_t, ExportDocument> made;
    if (const auto found = made.find(characters); found != made.end())
        return found->second;
    constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
    std::string text;
    text.reserve(static_cast<std::size_t>(characters));
    for (std::int64_t i = 0; i < characters; ++i)
        text += letters[static_cast<std::size_t>(i) % letters.size()];
    Section chapter {.id = "sec_unbroken", .title = "Unbroken", .kind = SectionKind::chapter};
    chapter.blocks.push_back(
        Block {.id = "blk_unbroken", .kind = BlockKind::paragraph, .text = std::move(text)});
    Project project {.id = "prj_unbroken", .title = "Unbroken"};
    project.sections.push_back(std::move(chapter));
    return made.emplace(characters, ExportDocument::build(project, pdfOptions())).first->second;
}

void perThousandCharacters(benchmark::State& state)
{
    // Iterations times characters / 1000 is divided by the time, then inverted. Ten iterations of
    // 100,000 characters in 2 s are 1,000 thousands, 500 a second, so 2 ms per thousand. If the
    // work is linear, this figure stays about level across the three lengths.
    state.counters["time_per_1000_chars"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) / 1000,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void unbrokenParagraphPagePlan(benchmark::State& state)
{
    const ExportDocument& document = unbrokenParagraph(state.range(0));
    std::int64_t pages = 0;
    for (auto _ : state)
        pages = PDFRenderer::layout(document, pdfOptions(), PageSetup {}).plan.pageCount();
    state.counters["pages"] = static_cast<double>(pages);
    perThousandCharacters(state);
}
BENCHMARK(unbrokenParagraphPagePlan)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void unbrokenParagraphPDF(benchmark::State& state)
{
    const ExportDocument& document = unbrokenParagraph(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = PDFRenderer::render(document, pdfOptions(), PageSetup {}).bytes.size();
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    perThousandCharacters(state);
}
BENCHMARK(unbrokenParagraphPDF)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// --- The peer: LibreOffice converting the same book's DOCX to PDF, in the same run. ---

bool run(const std::vector<std::string>& arguments)
{
    // These pointers lead into the caller's strings, which must outlive the call. The cast only
    // satisfies the signature; the spawn does not write through them.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The argument array must end in a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output and error streams are discarded so that they don't mix with the
    // benchmark's report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: without a successful spawn there is no child to wait for. A child ended
    // by a signal counts as failed, like one with a non-zero exit code.
    return error == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The book's DOCX, as the DOCX export writes it.
std::filesystem::path bookDOCX(const ExportDocument& document, const std::filesystem::path& folder)
{
    ExportOptions options;
    options.format = ExportFormat::docx;
    const auto docx = folder / "book.docx";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a converter opens it. The fixed instant keeps the clock out of the input.
    std::ofstream(docx, std::ios::binary)
        << DOCXRenderer::render(document, options, novel().setup, instantFromSeconds(1'750'000'000));
    return docx;
}

// Wall time, which for a child process includes its start and exit.
double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void novelPDFAgainstLibreOffice(benchmark::State& state)
{
    // A writable array, since mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/vellory-bench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    const auto docx = bookDOCX(novel().document, folder);
    // A profile inside the scratch folder keeps the user's own settings out of the run and goes
    // away with the folder.
    const std::string profile = "-env:UserInstallation=file://" + (folder / "profile").string();
    const std::vector<std::string> convert {"soffice", profile, "--headless", "--convert-to", "pdf",
        "--outdir", (folder / "out").string(), docx.string()};
    // A first conversion sets up LibreOffice's profile, which an author's machine has already.
    if (!run(convert)) {
        state.SkipWithError("LibreOffice (soffice) is missing: scripts/setup installs it");
        std::filesystem::remove_all(folder);
        return;
    }
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        // Starts from the built export document, while the conversion below also starts a process
        // and reads the DOCX.
        ours += seconds([] {
            benchmark::DoNotOptimize(PDFRenderer::render(novel().document, pdfOptions(), novel().setup));
        });
        theirs += seconds([&] { run(convert); });
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["vellory_s"] = ours / n;
    state.counters["libreoffice_s"] = theirs / n;
    // Both sums cover the same iterations, so no division is needed: 12 s against 3 s gives 4, and
    // above 1 the export here is the faster.
    state.counters["ratio"] = theirs / ours;
    std::filesystem::remove_all(folder);
}
// The time reported for an iteration covers both programs together; the counters tell them apart.
BENCHMARK(novelPDFAgainstLibreOffice)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
