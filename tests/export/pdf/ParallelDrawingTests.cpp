#include "export/ExportDocument.h"
#include "export/pdf/MixedScripts.h"
#include "export/pdf/PDFRenderer.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <future>
#include <thread>

using namespace vellory;
using namespace vellory::PDFRenderer;
using namespace vellory::pdftesting;

namespace {

// Greek, Cyrillic and marked-up words besides the mixed sentences, so that every book needs its own
// face in four styles and fallback faces for six scripts and for emoji.
const std::vector<std::string> moreSentences {
    "**Ἐν ἀρχῇ ἦν ὁ λόγος**, she read aloud, and *Ἑλλάδα* lay beyond the bay.",
    "The letter began ***«Дорогой друг, пишу тебе из Москвы»*** and ended with a sketch of the quay.",
};

// A book of three chapters in the export font given, each long enough to be set on several threads
// and drawn in more than one part.
Project mixedBookIn(int seed)
{
    Project project {
        .id = "prj_stress" + std::to_string(seed), .title = "Mixed Scripts", .author = "Ada Quill"};
    for (int c = 0; c < 3; ++c) {
        Section chapter {.id = "sec_stress" + std::to_string(c),
            .title = "Chapter " + std::to_string(c + 1),
            .kind = SectionKind::chapter};
        for (int p = 0; p < 90; ++p) {
            std::string text;
            for (int s = 0; s < 3; ++s) {
                const int pick = p * 3 + s + seed + c;
                text += (text.empty() ? "" : " ")
                    + (pick % 4 == 0
                            ? moreSentences[static_cast<std::size_t>(pick / 4) % moreSentences.size()]
                            : mixedSentences[static_cast<std::size_t>(pick) % mixedSentences.size()]);
            }
            chapter.blocks.push_back(Block {.id = "blk_s" + std::to_string(c) + "_" + std::to_string(p),
                .kind = BlockKind::paragraph,
                .text = std::move(text)});
        }
        project.sections.push_back(std::move(chapter));
    }
    return project;
}

// A book drawn with the export font: its document and the options it was built with.
struct Book {
    ExportOptions options;
    ExportDocument document;
    PageSetup setup;
};

Book book(ExportFont font, int seed)
{
    Book made;
    made.options.format = ExportFormat::pdf;
    made.options.font = font;
    made.options.headingFont = ExportFont::helveticaNeue;
    made.document = ExportDocument::build(mixedBookIn(seed), made.options);
    made.setup.trim = TrimSize::a5;
    return made;
}

// The file's bytes with the two things that differ from one run to the next by design, the creation
// date and the file identifier, blanked.
std::string comparable(const std::vector<std::uint8_t>& pdf)
{
    std::string text(pdf.begin(), pdf.end());
    for (const auto& [key, close] : {std::pair {"/CreationDate (", ')'}, std::pair {"/ID [", ']'}}) {
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            const auto start = at + std::string_view(key).size();
            const auto end = text.find(close, start);
            if (end != std::string::npos)
                std::fill(text.begin() + static_cast<std::ptrdiff_t>(start),
                    text.begin() + static_cast<std::ptrdiff_t>(end), '-');
        }
    }
    return text;
}

// The book rendered by a thread that may run on one core only, so that its text is set on one
// thread and its pages drawn on one other.
std::string renderedOnOneCore(const Book& made)
{
    std::string bytes;
    std::thread([&] {
        cpu_set_t all;
        CPU_ZERO(&all);
        sched_getaffinity(0, sizeof all, &all);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
        bytes = comparable(render(made.document, made.options, made.setup).bytes);
    }).join();
    return bytes;
}

} // namespace

// Several books, each in an export font of its own with fallback faces for Greek, Cyrillic, Hebrew,
// Arabic, Chinese, Japanese and emoji (well over ten faces open at once), are set and drawn at the
// same time, each on all the threads it takes, round after round: none crashes, and each comes out
// byte for byte as it does when set and drawn on one thread.
TEST(ParallelDrawing, booksInManyFacesDrawnAtOnceOnEveryThreadMatchOneThreadsDrawing)
{
    const std::vector<ExportFont> fonts {ExportFont::timesNewRoman, ExportFont::palatino, ExportFont::charter,
        ExportFont::avenirNext, ExportFont::courierNew};
    std::vector<Book> books;
    std::vector<std::string> alone;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        books.push_back(book(fonts[i], static_cast<int>(i)));
        alone.push_back(renderedOnOneCore(books.back()));
    }
    ASSERT_GT(alone.front().size(), 50'000u);

    constexpr int rounds = 2;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::future<std::string>> drawing;
        for (const Book& made : books)
            drawing.push_back(std::async(std::launch::async,
                [&made] { return comparable(render(made.document, made.options, made.setup).bytes); }));
        for (std::size_t i = 0; i < books.size(); ++i)
            EXPECT_TRUE(drawing[i].get() == alone[i]) << "book " << i << ", round " << round;
    }
}
