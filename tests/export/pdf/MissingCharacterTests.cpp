#include "export/ExportDocument.h"
#include "export/pdf/PDFRenderer.h"
#include "export/pdf/PDFTestSupport.h"
#include "export/pdf/PageRaster.h"
#include "export/pdf/RenderedBytes.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace vellory;
using namespace vellory::testing;
using namespace vellory::pdftesting;

namespace {

// Hangul has no face among the test fonts but for one syllable, 가 (in Droid Sans Fallback).
constexpr std::string_view korean = "페리 조종사는 차가운 항구 불빛 아래에서 승객을 두 번 세었다.";
constexpr std::string_view english
    = "The ferry pilot counted the passengers twice under the cold harbour lights.";

// A chapter of 300 paragraphs, each a Korean sentence and an English one, long enough to be set on
// every thread and drawn in several parts.
ExportDocument koreanAndEnglishChapter()
{
    std::vector<ExportDocument::Item> items {sectionStart("sec_ferry", "The Ferry")};
    for (int p = 0; p < 300; ++p) {
        std::string text = p % 2 == 0 ? std::string(korean) + " " + std::string(english)
                                      : std::string(english) + " " + std::string(korean);
        items.push_back(paragraph(std::move(text)));
    }
    items.push_back(sectionEnd());
    return bookOf(std::move(items));
}

// The widths of the separate marks on the page: stretches of dark pixels that touch, in the order
// of their first pixel, top to bottom.
std::vector<int> markWidths(const PageRaster& raster)
{
    const auto dark = [&](int x, int y) { return raster.at(x, y) < 128; };
    std::vector<int> label(raster.pixels.size(), -1);
    std::vector<int> widths;
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            if (!dark(x, y) || label[static_cast<std::size_t>(y * raster.width + x)] >= 0)
                continue;
            const int mark = static_cast<int>(widths.size());
            int left = x;
            int right = x;
            std::vector<std::pair<int, int>> open {{x, y}};
            label[static_cast<std::size_t>(y * raster.width + x)] = mark;
            while (!open.empty()) {
                const auto [px, py] = open.back();
                open.pop_back();
                left = std::min(left, px);
                right = std::max(right, px);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx;
                        const int ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= raster.width || ny >= raster.height || !dark(nx, ny))
                            continue;
                        int& seen = label[static_cast<std::size_t>(ny * raster.width + nx)];
                        if (seen < 0) {
                            seen = mark;
                            open.push_back({nx, ny});
                        }
                    }
                }
            }
            widths.push_back(right - left + 1);
        }
    }
    return widths;
}

} // namespace

// Characters no face has are measured by one rule on every thread, so the chapter comes out the
// same, byte for byte, set and drawn on one thread or on all of them, run after run.
TEST(MissingCharacters, aChapterWithCharactersNoFaceHasIsTheSameOnOneThreadAndOnAll)
{
    const ExportDocument document = koreanAndEnglishChapter();
    const ExportOptions options = bookPDFOptions();
    const PageSetup setup = a5Setup(true);
    const std::string alone = renderedOnOneCore(document, options, setup);
    ASSERT_GT(alone.size(), 20'000u);
    const std::string first = renderedComparable(document, options, setup);
    const std::string second = renderedComparable(document, options, setup);
    EXPECT_TRUE(first == alone) << "all threads differ from one";
    EXPECT_TRUE(second == first) << "two runs on all threads differ";

    const auto plan = PDFRenderer::layout(document, options, setup).plan;
    ASSERT_FALSE(plan.missingCharacters.empty());
    EXPECT_EQ(plan.missingCharacters.front().page, 1);
    EXPECT_EQ(plan.missingCharacters.front().characters.find("가"), std::string::npos);
    EXPECT_NE(plan.missingCharacters.front().characters.find("페"), std::string::npos);
}

// Every character no face has leaves a box of its own on the page, as wide for each syllable, and
// the text under it still reads as written.
TEST(MissingCharacters, everyCharacterNoFaceHasLeavesAMarkOnThePage)
{
    // Syllables without a face only, between spaces; 28 points so that each box is many pixels wide.
    const std::string syllables = "페리 조종사는 항구 불빛 아래에서 승객을 세었다";
    ExportOptions options = bookPDFOptions();
    options.fontSize = 28;
    options.pageNumbers = false;
    ExportDocument document = bookOf({paragraph(syllables)});
    const auto pdf = PDFRenderer::render(document, options, a5Setup(false));
    TemporaryFolder folder;
    const auto file = folder / "boxes.pdf";
    writeFile(file, std::string_view(reinterpret_cast<const char*>(pdf.bytes.data()), pdf.bytes.size()));

    std::size_t characters = 0;
    for (const char* c = syllables.c_str(); *c != '\0'; c = g_utf8_next_char(c))
        characters += *c != ' ';
    const std::vector<int> widths = markWidths(renderedPage(file, 1, 100));
    ASSERT_EQ(widths.size(), characters);
    // Hangul syllables are wide: each box is most of an em, 28 points (39 pixels), wide.
    for (const int width : widths) {
        EXPECT_GT(width, 25);
        EXPECT_NEAR(width, widths.front(), 1);
    }

    const std::string text = commandOutput({"pdftotext", "-raw", file.string(), "-"});
    EXPECT_NE(text.find("페리 조종사는 항구"), std::string::npos) << text;
}
