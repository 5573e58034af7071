#pragma once

#include "export/ExportDocument.h"
#include "export/pdf/StyledText.h"
#include "model/records/NumberText.h"
#include "support/ToolRun.h"

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Helpers of the book PDF's tests, apart from those of the other export tests.
namespace vellory::pdftesting {

inline ExportDocument::Item sectionStart(std::string id, std::string title = {}, std::int64_t level = 1,
    SectionKind kind = SectionKind::chapter, bool newPage = false)
{
    return ExportDocument::SectionStart {std::move(id), level, std::move(title), kind, newPage};
}

inline ExportDocument::Item sectionEnd()
{
    return ExportDocument::SectionEnd {};
}

inline ExportDocument::Item paragraph(std::string text)
{
    return ExportDocument::Paragraph {std::move(text)};
}

// The width of the text frame the typesetting tests lay text out in, in points.
constexpr double frameWidth = 300;

// Points in a millimetre.
constexpr double mm = 72 / 25.4;

// An A5 page, facing pages or not, with a bleed of the given millimetres.
inline PageSetup a5Setup(bool facing, double bleedMM = 0)
{
    PageSetup setup;
    setup.trim = TrimSize::a5;
    setup.facingPages = facing;
    setup.bleedMM = bleedMM;
    return setup;
}

// The options of a book PDF, the rest as they come.
inline ExportOptions bookPDFOptions()
{
    ExportOptions options;
    options.format = ExportFormat::pdf;
    return options;
}

// A book of one part holding the items, with every section start's title recorded as the
// document builder records it.
inline ExportDocument bookOf(std::vector<ExportDocument::Item> items, bool titlePage = false)
{
    ExportDocument document;
    document.title = "The Long *Field*";
    document.author = "A. N. Author";
    document.language = "en";
    document.identifier = "prj_test";
    document.titlePage = titlePage;
    for (const auto& item : items) {
        if (const auto* start = std::get_if<ExportDocument::SectionStart>(&item))
            document.sectionTitles.emplace(start->id, start->title);
    }
    document.parts.push_back({"sec_root", "Root", std::move(items)});
    return document;
}

// A chapter of the given number of paragraphs, each long enough to fill a few lines.
inline std::vector<ExportDocument::Item> chapter(
    const std::string& id, const std::string& title, int paragraphs, bool newPage = true)
{
    std::vector<ExportDocument::Item> items {sectionStart(id, title, 1, SectionKind::chapter, newPage)};
    for (int i = 0; i < paragraphs; ++i)
        items.push_back(
            paragraph("The keeper climbed the stair at dusk and the lamp burned on through the long "
                      "night, while the gulls wheeled over the harbour and the tide came in again."));
    items.push_back(sectionEnd());
    return items;
}

inline std::vector<ExportDocument::Item> joined(
    std::initializer_list<std::vector<ExportDocument::Item>> lists)
{
    std::vector<ExportDocument::Item> items;
    for (const auto& list : lists)
        items.insert(items.end(), list.begin(), list.end());
    return items;
}

// One paragraph as a line of text: alignment, spacing above/below, first-line, left and right
// indents, line-height multiple, the marks, then every run with its font.
inline std::string describe(const PDFRenderer::StyledParagraph& paragraph)
{
    using PDFRenderer::TextAlignment;
    const auto& style = paragraph.style;
    std::string text = style.alignment == TextAlignment::justified ? "justified"
        : style.alignment == TextAlignment::centred                ? "centred"
                                                                   : "natural";
    text += " " + formatNumber(style.before) + "/" + formatNumber(style.after) + " "
        + formatNumber(style.firstLineIndent) + "," + formatNumber(style.leftIndent) + ","
        + formatNumber(style.rightIndent) + " x" + formatNumber(style.lineHeightMultiple);
    if (paragraph.keepWithNext)
        text += " keep";
    if (paragraph.sectionID)
        text += " @" + *paragraph.sectionID;
    text += " :";
    for (const auto& run : paragraph.runs) {
        text += " \"" + run.text + "\" " + run.font.family + " " + formatNumber(run.font.size);
        if (run.font.bold)
            text += " b";
        if (run.font.italic)
            text += " i";
        if (run.picture)
            text += " picture " + formatNumber(run.picture->width) + "x" + formatNumber(run.picture->height);
    }
    return text;
}

inline std::vector<std::string> describe(const PDFRenderer::StyledText& text)
{
    std::vector<std::string> lines;
    for (const auto& paragraph : text.paragraphs())
        lines.push_back(describe(paragraph));
    return lines;
}

// What a program found on PATH writes; throws when it fails.
inline std::string commandOutput(const std::vector<std::string>& arguments)
{
    const vellory::testing::ToolResult result
        = vellory::testing::runTool(arguments, std::filesystem::temp_directory_path());
    if (result.status != 0)
        throw std::runtime_error(arguments[0] + " failed: " + result.output);
    return result.output;
}

// A word pdftotext finds on a page, with its box in points from the top left of the page.
struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

// The words of one page of the file as pdftotext finds them.
inline std::vector<Word> wordsOnPage(const std::filesystem::path& pdf, int page)
{
    const std::string number = std::to_string(page);
    const std::string html
        = commandOutput({"pdftotext", "-bbox", "-f", number, "-l", number, pdf.string(), "-"});
    static const std::regex wordPattern(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (std::sregex_iterator it(html.begin(), html.end(), wordPattern), end; it != end; ++it) {
        const auto& m = *it;
        words.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

} // namespace vellory::pdftesting
