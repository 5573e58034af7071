#include "export/ExportDocument.h"
#include "export/pdf/MixedScripts.h"
#include "export/pdf/PDFRenderer.h"
#include "export/pdf/RenderedBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <random>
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

// A book mostly in Chinese, its characters drawn at random from the whole unified block, with headings
// and quotations in other sizes: each drawing thread's fonts hold thousands of glyphs, far more than
// cairo keeps for all fonts together, so cairo keeps making room in its glyph cache while others draw.
Book cjkBook(int seed, std::int64_t fontSize)
{
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_int_distribution<unsigned> ideograph(0x4E00, 0x9FA5);
    const auto utf8 = [](unsigned c) {
        return std::string {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
    };
    Project project {
        .id = "prj_cjk" + std::to_string(seed), .title = "\u5343\u5b57\u6587", .author = "Ada Quill"};
    for (int c = 0; c < 3; ++c) {
        Section chapter {.id = "sec_cjk" + std::to_string(c),
            .title = "\u7b2c" + utf8(ideograph(random)) + "\u7ae0",
            .kind = SectionKind::chapter};
        for (int p = 0; p < 40; ++p) {
            std::string text;
            for (int i = 0; i < 160; ++i)
                text += i % 40 == 39 ? std::string("\uff0c") : utf8(ideograph(random));
            const BlockKind kind = p % 10 == 9 ? BlockKind::heading
                : p % 7 == 6                   ? BlockKind::quote
                                               : BlockKind::paragraph;
            chapter.blocks.push_back(Block {.id = "blk_c" + std::to_string(c) + "_" + std::to_string(p),
                .kind = kind,
                .text = kind == BlockKind::heading ? text.substr(0, 30) : std::move(text)});
        }
        project.sections.push_back(std::move(chapter));
    }
    Book made;
    made.options.format = ExportFormat::pdf;
    made.options.fontSize = fontSize;
    made.options.runningHeader = true;
    made.document = ExportDocument::build(project, made.options);
    made.setup.trim = TrimSize::a5;
    return made;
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
        alone.push_back(renderedOnOneCore(books.back().document, books.back().options, books.back().setup));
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

// Not run by default: a stress run of a minute or more (VELLORY_STRESS_SECONDS) for what the test
// above cannot reach in its time, drawing that hangs. Books heavy in Chinese, each at a size of its
// own, are drawn four at a time on every thread, round after round; a watchdog stops the program
// with a message when a round takes far longer than it should, since a hung drawing never returns.
// Run with --gtest_also_run_disabled_tests --gtest_filter='*NeverHang*'.
TEST(ParallelDrawing, DISABLED_booksHeavyInChineseInManySizesOnEveryThreadNeverHang)
{
    const char* asked = std::getenv("VELLORY_STRESS_SECONDS");
    const auto length = std::chrono::seconds(asked != nullptr ? std::atoi(asked) : 60);
    constexpr auto roundLimit = std::chrono::seconds(120);
    constexpr int atOnce = 4;
    std::vector<Book> books;
    for (int i = 0; i < 12; ++i)
        books.push_back(cjkBook(i, 8 + 2 * i));
    const auto end = std::chrono::steady_clock::now() + length;
    int round = 0;
    for (; round == 0 || std::chrono::steady_clock::now() < end; ++round) {
        std::vector<std::future<std::size_t>> drawing;
        for (int b = 0; b < atOnce; ++b) {
            const Book& made = books[static_cast<std::size_t>(round * atOnce + b) % books.size()];
            drawing.push_back(std::async(std::launch::async,
                [&made] { return render(made.document, made.options, made.setup).bytes.size(); }));
        }
        const auto deadline = std::chrono::steady_clock::now() + roundLimit;
        for (auto& book : drawing) {
            if (book.wait_until(deadline) != std::future_status::ready) {
                std::fprintf(stderr, "Drawing hung: round %d has not finished in %lld s.\n", round,
                    static_cast<long long>(roundLimit.count()));
                std::fflush(stderr);
                std::abort();
            }
            EXPECT_GT(book.get(), 10'000u);
        }
    }
    std::printf("%d rounds of %d books drawn\n", round, atOnce);
}
