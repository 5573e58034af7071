#include "export/Exporter.h"
#include "export/pdf/MixedScripts.h"
#include "export/pdf/PDFTestSupport.h"
#include "export/pdf/ReadBack.h"
#include "support/FileContents.h"
#include "support/FixedTimes.h"
#include "support/LargeProject.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <regex>

using namespace vellory;
using namespace vellory::testing;
using namespace vellory::pdftesting;

namespace {

Block block(std::string id, std::string text)
{
    return Block {.id = std::move(id), .kind = BlockKind::paragraph, .text = std::move(text)};
}

// A book of one chapter whose paragraphs hold every mixed sentence a few times over, so that each
// kind also falls at the ends of lines.
Project mixedBook()
{
    Project project {.id = "prj_mixedtxt", .title = "Mixed Text", .author = "Ada Quill"};
    Section chapter {.id = "sec_mixed01", .title = "Chapter One", .kind = SectionKind::chapter};
    for (int round = 0; round < 4; ++round) {
        for (std::size_t s = 0; s < mixedSentences.size(); ++s) {
            std::string text;
            for (int repeat = 0; repeat <= round; ++repeat)
                text += (text.empty() ? "" : " ")
                    + mixedSentences[(s + static_cast<std::size_t>(repeat)) % mixedSentences.size()];
            chapter.blocks.push_back(block("blk_m" + std::to_string(round) + std::to_string(s), text));
        }
    }
    project.sections.push_back(std::move(chapter));
    return project;
}

// The generated novel with a mixed sentence at the end of every 25th paragraph.
Project sprinkledNovel()
{
    Project project = testdata::makeLargeProject();
    std::size_t count = 0;
    std::function<void(Section&)> sprinkle = [&](Section& section) {
        for (Block& block : section.blocks) {
            if (count++ % 25 == 0)
                block.text = std::string(block.text.str()) + " "
                    + mixedSentences[(count / 25) % mixedSentences.size()];
        }
        for (Section& child : section.children.mutableItems())
            sprinkle(child);
    };
    for (Section& section : project.sections.mutableItems())
        sprinkle(section);
    return project;
}

// Only the book's own words: no folios, running heads or title page to tell apart.
ExportOptions bareOptions(ExportFormat format)
{
    ExportOptions options;
    options.format = format;
    options.pageSize = PageSize::a5;
    options.titlePage = false;
    options.pageNumbers = false;
    options.runningHeader = false;
    return options;
}

std::filesystem::path writtenPDF(const TemporaryFolder& folder, const Project& project)
{
    const auto path = folder / "book.pdf";
    Exporter::write(project, bareOptions(ExportFormat::pdf), path, {}, stamp);
    return path;
}

std::vector<std::string> plainTextWords(const Project& project)
{
    return readingWords(Exporter::render(project, bareOptions(ExportFormat::plainText), stamp));
}

// pdftotext in the order the text was written (-raw), and in its own reading order, which sorts
// words by where they stand on the page.
std::string extracted(const std::filesystem::path& pdf, bool raw)
{
    std::vector<std::string> arguments {"pdftotext", "-enc", "UTF-8"};
    if (raw)
        arguments.push_back("-raw");
    arguments.insert(arguments.end(), {pdf.string(), "-"});
    return commandOutput(arguments);
}

bool holdsEmoji(const std::string& word)
{
    for (const char* p = word.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (c >= 0x1F000 || c == 0x20E3)
            return true;
    }
    return false;
}

struct WordBox {
    int page;
    std::string text;
    double xMin, yMin, xMax, yMax;
};

std::vector<WordBox> emojiWords(const std::filesystem::path& pdf)
{
    const std::string html = commandOutput({"pdftotext", "-bbox", pdf.string(), "-"});
    static const std::regex pattern(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<WordBox> words;
    int page = 0;
    for (std::sregex_iterator it(html.begin(), html.end(), pattern), end; it != end; ++it) {
        const auto& m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        if (holdsEmoji(m[5]))
            words.push_back({page, m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

struct Ink {
    int pixels = 0;
    int inked = 0; // not white
    int coloured = 0; // far from grey
};

// The ink of the start of the word's box, as wide as an emoji, rendered at twice 72 dpi into an
// image file named after `name` (so that several words can be rendered at once).
Ink inkOfEmoji(const TemporaryFolder& folder, const std::filesystem::path& pdf, const WordBox& box,
    const std::string& name)
{
    constexpr double scale = 2;
    const double height = box.yMax - box.yMin;
    const double width = std::min(box.xMax - box.xMin, 0.8 * height);
    const std::string page = std::to_string(box.page);
    const auto root = folder / name;
    commandOutput({"pdftoppm", "-r", std::to_string(static_cast<int>(72 * scale)), "-f", page, "-l", page,
        "-singlefile", "-x", std::to_string(static_cast<int>(box.xMin * scale)), "-y",
        std::to_string(static_cast<int>(box.yMin * scale)), "-W",
        std::to_string(static_cast<int>(width * scale)), "-H",
        std::to_string(static_cast<int>(height * scale)), pdf.string(), root.string()});
    const std::string image = readFile(folder / (name + ".ppm"));
    // "P6", the width, the height and 255, each followed by one white-space character, then RGB.
    std::size_t offset = 0;
    for (int field = 0; field < 4; ++field)
        offset = image.find_first_of(" \n", offset) + 1;
    Ink ink;
    for (std::size_t i = offset; i + 2 < image.size(); i += 3) {
        const auto r = static_cast<unsigned char>(image[i]);
        const auto g = static_cast<unsigned char>(image[i + 1]);
        const auto b = static_cast<unsigned char>(image[i + 2]);
        ++ink.pixels;
        if (std::min({r, g, b}) < 230)
            ++ink.inked;
        if (std::max({r, g, b}) - std::min({r, g, b}) > 40)
            ++ink.coloured;
    }
    return ink;
}

} // namespace

TEST(TextLayer, everyWordOfAMixedBookReadsBackInOrder)
{
    TemporaryFolder folder;
    const Project book = mixedBook();
    const auto pdf = writtenPDF(folder, book);
    const std::vector<std::string> expected = plainTextWords(book);
    ASSERT_GT(expected.size(), 500u);

    const std::string raw = extracted(pdf, true);
    EXPECT_EQ(firstDifference(expected, readingWords(raw)), "");
    // Soft hyphens did end lines, and show there as the text's own soft hyphen.
    EXPECT_NE(raw.find("\u00AD\n"), std::string::npos);
}

TEST(TextLayer, everyEmojiIsDrawnWhereItsTextStands)
{
    TemporaryFolder folder;
    const auto pdf = writtenPDF(folder, mixedBook());
    const std::vector<WordBox> words = emojiWords(pdf);
    // Every round of sentences holds nine emoji.
    ASSERT_EQ(words.size(), 9u * (1 + 2 + 3 + 4));
    // Each word is rendered by a pdftoppm of its own, a few at a time.
    std::vector<Ink> inks(words.size());
    constexpr std::size_t atOnce = 6;
    for (std::size_t first = 0; first < words.size(); first += atOnce) {
        std::vector<std::future<Ink>> rendering;
        for (std::size_t i = first; i < std::min(words.size(), first + atOnce); ++i)
            rendering.push_back(std::async(std::launch::async,
                [&, i] { return inkOfEmoji(folder, pdf, words[i], "crop-" + std::to_string(i)); }));
        for (std::size_t i = first; i < std::min(words.size(), first + atOnce); ++i)
            inks[i] = rendering[i - first].get();
    }
    int coloured = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Ink& ink = inks[i];
        EXPECT_GT(ink.inked, ink.pixels / 5) << words[i].text << " on page " << words[i].page;
        coloured += ink.coloured > ink.pixels / 10 ? 1 : 0;
    }
    // Grey families and the darkest skin aside, emoji are in colour.
    EXPECT_GT(coloured, static_cast<int>(words.size()) / 2);
}

TEST(TextLayer, everyWordOfTheNovelReadsBackInOrder)
{
    TemporaryFolder folder;
    const Project novel = sprinkledNovel();
    const auto pdf = writtenPDF(folder, novel);
    const std::vector<std::string> expected = plainTextWords(novel);
    ASSERT_GT(expected.size(), 150'000u);
    EXPECT_EQ(firstDifference(expected, readingWords(extracted(pdf, true))), "");

    // In pdftotext's own reading order too nothing is lost or moved, though its turning of
    // right-to-left words puts the space after one before it: compared without spaces.
    const auto joined = [](const std::vector<std::string>& words) {
        std::string text;
        for (const std::string& word : words)
            text += word;
        return text;
    };
    EXPECT_TRUE(joined(expected) == joined(readingWords(extracted(pdf, false))));
}
