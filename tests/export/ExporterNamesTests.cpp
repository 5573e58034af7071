/*
 * Checks how a project title, an optional section and the export options become a file name. The
 * helpers build small inputs, and the names that come back are compared byte for byte without
 * writing a file. The tests go from composing and cleaning a name, through cutting one that is too
 * long, to deriving the picture folder from the Markdown file. The last two share one limit: a
 * cleaned name must leave room for " images" within 255 bytes.
 */
#include "export/Exporter.h"
#include "platform/text/Graphemes.h"
#include "platform/text/Text.h"
#include "support/Repeated.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using testing::repeated;

Project titled(std::string title)
{
    Project project;
    project.title = std::move(title);
    Section section;
    section.id = "sec_north";
    section.title = "Part 1: North";
    section.kind = SectionKind::part;
    project.sections.push_back(section);
    return project;
}

ExportOptions optionsFor(ExportFormat format, std::optional<std::string> sectionID = std::nullopt,
    PrintAs printAs = PrintAs::pages)
{
    ExportOptions options;
    options.format = format;
    options.sectionID = std::move(sectionID);
    options.printAs = printAs;
    return options;
}

TEST(ExporterNames, defaultFileNamesFromTitleSectionAndFormat)
{
    // Forbidden characters turn into dashes, and dots, dashes and spaces in front are dropped:
    // "../../x" is "..-..-x" and then "x". A dash at the end stays, so "-rf *" gives "rf -". Some
    // literals below are split after a hex escape because the next letter, e or b, would be read
    // as one more hex digit.
    const struct {
        std::string title;
        // A section ID that is not found adds nothing to the name, and the sheets suffix appears
        // for PDF only.
        ExportOptions options;
        std::string expected;
    } cases[] = {
        {"The Long Field", optionsFor(ExportFormat::markdown), "The Long Field.md"},
        {"The Long Field", optionsFor(ExportFormat::pdf, "sec_north", PrintAs::sheets),
            "The Long Field - Part 1- North - sheets.pdf"},
        {"The Long Field", optionsFor(ExportFormat::pdf, "sec_north"), "The Long Field - Part 1- North.pdf"},
        {"The Long Field", optionsFor(ExportFormat::docx, "sec_gone"), "The Long Field.docx"},
        {"The Long Field", optionsFor(ExportFormat::epub, std::nullopt, PrintAs::sheets),
            "The Long Field.epub"},
        {"", optionsFor(ExportFormat::markdown), "Untitled project.md"},
        {" . .. . ", optionsFor(ExportFormat::plainText), "Untitled.txt"},
        {"../../x", optionsFor(ExportFormat::html), "x.html"},
        {"-rf *", optionsFor(ExportFormat::markdown), "rf -.md"},
        {"a/b\\c:d?e%f*g|h\"i<j>k\nl\rm\tn", optionsFor(ExportFormat::markdown),
            "a-b-c-d-e-f-g-h-i-j-k-l-m-n.md"},
        // Controls, invisible format characters (here a right-to-left override that would show the
        // name as "evil.md.exe") and line and paragraph separators.
        {"evil\xE2\x80\xAE"
         "exe.md\xE2\x80\xA8x\xE2\x80\xA9y\x01z",
            optionsFor(ExportFormat::markdown), "evil-exe.md-x-y-z.md"},
        {"\xC2\xA0 Dawn \xE3\x80\x80", optionsFor(ExportFormat::markdown), "Dawn.md"},
        {"bad\xFF"
         "byte",
            optionsFor(ExportFormat::markdown),
            "bad\xEF\xBF\xBD"
            "byte.md"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(Exporter::defaultFileName(titled(c.title), c.options), c.expected);
        EXPECT_EQ(Exporter::suggestedFileName(titled(c.title), c.options), c.expected);
    }
}

TEST(ExporterNames, longTitlesAreCutBetweenCharactersToFitTheFileSystem)
{
    const std::string ascii(200, 'a');
    EXPECT_EQ(Exporter::cleanFileName(ascii), std::string(120, 'a'));
    // The cut is not trimmed again.
    EXPECT_EQ(Exporter::cleanFileName(std::string(119, 'a') + " b"), std::string(119, 'a') + " ");

    // Four bytes each, so the byte limit is reached long before 120 characters: 255 less the 7 of
    // " images" leaves 248, which is 62 waves.
    const std::string wave = "\xF0\x9F\x8C\x8A";
    const std::string family = "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD"; // a woman with a skin tone: one character
    for (const std::string& piece : {wave, family, std::string("e\xCC\x81")}) {
        const std::string name = Exporter::cleanFileName(repeated(piece, 300));
        SCOPED_TRACE(name);
        EXPECT_TRUE(text::isValidUTF8(name));
        EXPECT_EQ(name.size() % piece.size(), 0u) << "a character was cut in two";
        EXPECT_LE(name.size() + std::string_view(" images").size(), 255u);
        EXPECT_EQ(name, repeated(piece, name.size() / piece.size()));
        // Boundaries include both the start and the end, so there is one more of them than there
        // are characters.
        EXPECT_LE(graphemes::boundaries(name).size() - 1, 120u);
    }
    EXPECT_EQ(Exporter::defaultFileName(titled(repeated(wave, 300)), optionsFor(ExportFormat::markdown)),
        repeated(wave, 62) + ".md");
    // One character longer than any name can be leaves nothing of itself.
    EXPECT_EQ(Exporter::cleanFileName("e" + repeated("\xCC\x81", 200)), "Untitled");
    EXPECT_EQ(Exporter::cleanFileName("."), "Untitled");
    EXPECT_EQ(Exporter::cleanFileName(".."), "Untitled");
}

TEST(ExporterNames, pictureFolderSitsBesideTheMarkdownFile)
{
    EXPECT_EQ(Exporter::pictureFolderName("/home/a/Notes/My Book.md"), "My Book images");
    EXPECT_EQ(Exporter::pictureFolderName("draft.v2.md"), "draft.v2 images");
    const std::string wave = "\xF0\x9F\x8C\x8A";
    // The stem is 62 * 4 + 1 = 249 bytes, and " images" would make it 256. The x is therefore
    // dropped, and the folder's name comes to exactly 255.
    const std::string folder = Exporter::pictureFolderName(repeated(wave, 62) + "x.md");
    EXPECT_LE(folder.size(), 255u);
    EXPECT_EQ(folder, repeated(wave, 62) + " images");
}

} // namespace
} // namespace vellory
