/*
 * Builds export documents from a fixture project and from small projects made in place, then
 * compares them with golden outlines. The describer turns the flat item list into one line per
 * item, so nesting, levels, page breaks and pictures can be checked as text. Picture loaders are
 * passed in as functions, which lets the tests supply bytes or count calls without a library on
 * disk. The last tests turn to the loader that reads a real asset folder.
 */
#include "export/ExportDocument.h"
#include "export/ExportError.h"
#include "export/InlineRun.h"
#include "model/file/ProjectFile.h"
#include "support/FileContents.h"
#include "support/PictureBytes.h"
#include "support/TemporaryFolder.h"
#include "support/TreeBuilders.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vellory {
namespace {

using Document = ExportDocument;

using testing::bytesOf;
using testing::onePixelGIF;
using testing::onePixelPNG;

// std::to_chars writes no terminator, so the string is built from the range up to the returned
// pointer. The longest value, -9223372036854775808, has 20 characters and fits the 24.
std::string decimal(std::int64_t value)
{
    char text[24];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// One line per item, so that a golden list reads like the book's outline.
std::string describe(const std::vector<Document::Item>& items)
{
    // std::visit needs an overload for each alternative of the item variant, so a new kind of item
    // does not compile until it is described here.
    struct Describer {
        std::string operator()(const Document::SectionStart& start) const
        {
            // The suffix appears only when the flag is set, so a golden line without it also
            // asserts that the section does not open a new page.
            return "start " + start.id + " level " + decimal(start.level) + " "
                + std::string(rawValue(start.kind)) + " \"" + start.title + "\""
                + (start.newPage ? " new page" : "");
        }
        std::string operator()(const Document::Synopsis& item) const
        {
            return "synopsis \"" + item.text + "\"";
        }
        std::string operator()(const Document::Subheading& item) const
        {
            return "subheading level " + decimal(item.level) + " \"" + item.text + "\"";
        }
        std::string operator()(const Document::Paragraph& item) const
        {
            return "paragraph \"" + item.text + "\"";
        }
        std::string operator()(const Document::Standfirst& item) const
        {
            return "standfirst \"" + item.text + "\"";
        }
        std::string operator()(const Document::Quote& item) const { return "quote \"" + item.text + "\""; }
        std::string operator()(const Document::PullQuote& item) const
        {
            return "pull quote \"" + item.text + "\"";
        }
        std::string operator()(const Document::Illustration& item) const
        {
            std::string line = "illustration \"" + item.caption + "\"";
            // A line that stops after the caption means that the illustration carries no picture,
            // whether its file was missing, unreadable or never named.
            if (item.picture)
                line += " " + item.picture->name + " " + decimal(item.picture->width) + "x"
                    + decimal(item.picture->height) + " " + item.picture->mimeType;
            return line;
        }
        std::string operator()(const Document::Note& item) const { return "note \"" + item.text + "\""; }
        std::string operator()(const Document::SectionEnd&) const { return "end"; }
        std::string operator()(const Document::SceneBreak&) const { return "scene break"; }
    };
    std::string text;
    for (const Document::Item& item : items)
        text += std::visit(Describer {}, item) + "\n";
    return text;
}

Project sample()
{
    std::ifstream file(vellory::testing::fixturesFolder() + "/sample.json", std::ios::binary);
    return ProjectFile::read(
        std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
}

// The sample's one picture file, as the library would hold it.
const PictureLoader sampleLoader = [](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
    if (name == "3f2a9c0d1e.png")
        return onePixelPNG;
    return std::nullopt;
};

using testing::block;
using testing::section;

// The sections are taken by value and moved in, so a caller can hand over a temporary or keep its
// own copy.
Project projectWith(std::vector<Section> sections)
{
    Project project;
    project.id = "prj_test0001";
    for (Section& s : sections)
        project.sections.emplace_back(std::move(s));
    return project;
}

TEST(ExportDocumentTest, theSampleGivesItsOutlineWithDefaultOptions)
{
    const Document document = Document::build(sample(), ExportOptions {}, sampleLoader);
    // Each start is closed by its own end after the sections inside it, and the level is the
    // nesting depth. A subheading stands one level below its section: 3 within the chapter at
    // level 2. The first part opens no new page because nothing comes before it, while the story
    // does because the part before it has content.
    EXPECT_EQ(describe(document.items()),
        "start sec_part2aaa level 1 part \"Part One\"\n"
        "start sec_chap2aaa level 2 chapter \"Chapter One\"\n"
        "subheading level 3 \"Morning\"\n"
        "paragraph \"The keeper climbed the stair, don't you know, and lit the lamp.\"\n"
        "standfirst \"In which the lamp is lit.\"\n"
        "quote \"“Light is a promise,” she said.\"\n"
        "pull quote \"Light is a promise\"\n"
        "illustration \"The keeper at the lamp, seen from below.\" picture-001.png 1x1 image/png\n"
        "scene break\n"
        "start sec_scen2aaa level 3 scene \"\"\n"
        "paragraph \"Café au lait at dawn.\"\n"
        "end\n"
        "end\n"
        "end\n"
        "start sec_stor2aaa level 1 story \"A Story\" new page\n"
        "end\n"
        "start sec_arti2aaa level 1 article \"An Article\"\n"
        "end\n"
        "start sec_page2aaa level 1 page \"\"\n"
        "illustration \"A gull on the rail.\"\n"
        "end\n"
        "start sec_sprd2aaa level 1 spread \"\" new page\n"
        "end\n"
        "start sec_sect2aaa level 1 section \"Back matter\"\n"
        "end\n");

    EXPECT_EQ(document.title, "The Lighthouse / Keeper");
    EXPECT_EQ(document.author, "Ada Quill");
    EXPECT_EQ(document.language, "en-GB");
    EXPECT_EQ(document.identifier, "prj_sampe2ab");
    EXPECT_TRUE(document.titlePage);
    // Only the outermost sections make parts: the part, story, article, page, spread and section
    // of the outline above.
    ASSERT_EQ(document.parts.size(), 6u);
    EXPECT_EQ(document.parts[0].id, "sec_part2aaa");
    EXPECT_EQ(document.parts[0].title, "Part One");
    // A part owns the items of its nested sections too, with the start and end lines: the
    // outline's first 14 lines, up to the third "end".
    EXPECT_EQ(document.parts[0].items.size(), 14u);
    ASSERT_EQ(document.pictures.size(), 1u);
    EXPECT_EQ(document.pictures[0].bytes(), onePixelPNG);
    // Nested sections are listed here as well, so the chapter and the scene bring the 6 parts to 8
    // titles.
    EXPECT_EQ(document.sectionTitles.size(), 8u);
    // The outline prints an empty heading for this page, yet the title map still names it, so the
    // two are not interchangeable.
    EXPECT_EQ(document.sectionTitles.at("sec_page2aaa"), "Page 1");
    EXPECT_EQ(document.sectionTitles.at("sec_scen2aaa"), "");
    // The page takes the page setup's layout for pages, the spread its own.
    ASSERT_EQ(document.layouts.size(), 2u);
    EXPECT_EQ(document.layouts.at("sec_page2aaa").kind, LayoutKind::textLeftPictureRight);
    EXPECT_EQ(document.layouts.at("sec_sprd2aaa").kind, LayoutKind::textLeftPictureRight);
    // The project title has a slash of its own, hence two in the result; only the first separates
    // the author from the title.
    EXPECT_EQ(document.runningHead(), "Quill / The Lighthouse / Keeper");
}

TEST(ExportDocumentTest, switchesAddSynopsesAndNotesAndDropIllustrationsAndPageBreaks)
{
    ExportOptions options;
    options.includeSynopses = true;
    options.includeNotes = true;
    options.includeIllustrations = false;
    options.pageBreaks = false;
    // Exporting a nested section makes it the root, so the levels shift up by one: the chapter
    // goes from 2 to 1, its subheading and its scene from 3 to 2.
    options.sectionID = "sec_chap2aaa";
    const Document document = Document::build(sample(), options, sampleLoader, true);
    // The synopsis comes straight after its section's start, while the note keeps its place among
    // the blocks, between the scene break and the scene. With the default options nothing is
    // printed at that spot.
    EXPECT_EQ(describe(document.items()),
        "start sec_chap2aaa level 1 chapter \"Chapter One\"\n"
        "synopsis \"The keeper wakes.\"\n"
        "subheading level 2 \"Morning\"\n"
        "paragraph \"The keeper climbed the stair, don't you know, and lit the lamp.\"\n"
        "standfirst \"In which the lamp is lit.\"\n"
        "quote \"“Light is a promise,” she said.\"\n"
        "pull quote \"Light is a promise\"\n"
        "scene break\n"
        "note \"Remember the gull's name.\"\n"
        "start sec_scen2aaa level 2 scene \"\"\n"
        "paragraph \"Café au lait at dawn.\"\n"
        "end\n"
        "end\n");
    // The loader could supply the picture, but an illustration that is switched off must not leave
    // its file in the document.
    EXPECT_TRUE(document.pictures.empty());
    ASSERT_EQ(document.parts.size(), 1u);
    EXPECT_EQ(document.parts[0].title, "Chapter One");
}

TEST(ExportDocumentTest, showAllTitlesPrintsHiddenHeadings)
{
    ExportOptions options;
    options.includeIllustrations = false;
    const std::string items = describe(Document::build(sample(), options, {}, true).items());
    // With the flag off, the page and the spread print empty headings. The spread is numbered 1
    // although a page comes before it, so the two kinds are counted apart.
    EXPECT_NE(items.find("start sec_page2aaa level 1 page \"Page 1\""), std::string::npos);
    EXPECT_NE(items.find("start sec_sprd2aaa level 1 spread \"Spread 1\""), std::string::npos);
    // An empty title stays empty.
    EXPECT_NE(items.find("start sec_scen2aaa level 3 scene \"\""), std::string::npos);
}

TEST(ExportDocumentTest, aSectionNotInTheProjectCannotBeExported)
{
    ExportOptions options;
    options.sectionID = "sec_missing1";
    try {
        // Reaching the line after this call means that nothing was thrown, which fails the test.
        Document::build(sample(), options);
        FAIL() << "built a document of a missing section";
    } catch (const ExportError& error) {
        EXPECT_EQ(error, ExportError::noSuchSection("sec_missing1"));
        EXPECT_EQ(error.message(), "The section to export (sec_missing1) is not in this project.");
    }
}

TEST(ExportDocumentTest, titleAndLanguageAreCleanedUp)
{
    // An empty title is replaced, but one made of spaces is kept as it is. Language tags are
    // trimmed and underscores become hyphens, so "en_GB" gives "en-GB". A first subtag that is too
    // short or too long, an empty subtag as in "en--GB", or an overlong one such as the 14 letters
    // of "verylongsubtag" brings the result down to "en".
    const struct {
        const char* title;
        const char* language;
        const char* documentTitle;
        const char* documentLanguage;
    } cases[] = {
        {"", "en_GB", "Untitled project", "en-GB"},
        {"   ", " fr ", "   ", "fr"},
        {"Book", "english", "Book", "en"},
        {"Book", "e", "Book", "en"},
        {"Book", "", "Book", "en"},
        {"Book", "zh-Hant-TW", "Book", "zh-Hant-TW"},
        {"Book", "en--GB", "Book", "en"},
        {"Book", "en-", "Book", "en"},
        {"Book", "de-CH-1996", "Book", "de-CH-1996"},
        {"Book", "en-verylongsubtag", "Book", "en"},
    };
    for (const auto& c : cases) {
        // A project without sections still builds, which lets each row exercise the title and
        // language alone.
        Project project = projectWith({});
        project.title = c.title;
        project.language = c.language;
        const Document document = Document::build(project, ExportOptions {});
        EXPECT_EQ(document.title, c.documentTitle) << c.title;
        EXPECT_EQ(document.language, c.documentLanguage) << c.language;
    }
}

TEST(ExportDocumentTest, aPageOpeningChildRightAfterItsParentSharesItsPage)
{
    // "Before." is content, so the part opens a new page. Its first chapter follows with only the
    // part's heading in between and shares that page. "Text." then stands before the second
    // chapter, which opens a page again.
    const Project project = projectWith({
        section("sec_intro", {block("blk_paragraph", "Before.", BlockKind::paragraph)}, {},
            SectionKind::chapter, "Intro"),
        section("sec_part", {},
            {section("sec_chap", {block("blk_paragraph", "Text.", BlockKind::paragraph)}, {},
                 SectionKind::chapter, "Chapter"),
                section("sec_chap2", {}, {}, SectionKind::chapter, "Chapter 2")},
            SectionKind::part, "Part"),
    });
    EXPECT_EQ(describe(Document::build(project, ExportOptions {}).items()),
        "start sec_intro level 1 chapter \"Intro\"\n"
        "paragraph \"Before.\"\n"
        "end\n"
        "start sec_part level 1 part \"Part\" new page\n"
        "start sec_chap level 2 chapter \"Chapter\"\n"
        "paragraph \"Text.\"\n"
        "end\n"
        "start sec_chap2 level 2 chapter \"Chapter 2\" new page\n"
        "end\n"
        "end\n");
}

TEST(ExportDocumentTest, blankBlocksVanishButBreaksAndPicturedIllustrationsStay)
{
    // Text counts as blank if it holds only white space, including the wide space U+2003 in the
    // heading. The scene break stays and loses its text. Of the two illustrations without a
    // caption, the one that names a file stays and the other goes. Trimming touches just the ends,
    // so the marks in "*kept*" survive.
    Section chapter = section("sec_chap",
        {block("blk_paragraph", "  \n ", BlockKind::paragraph),
            block("blk_scene_break", "ignored", BlockKind::sceneBreak),
            block("blk_illustration", " ", BlockKind::illustration, "a.png"),
            block("blk_illustration", "", BlockKind::illustration, std::nullopt),
            block("blk_note", "   ", BlockKind::note), block("blk_heading", "\u2003", BlockKind::heading),
            block("blk_paragraph", "  *kept* marks  ", BlockKind::paragraph)},
        {}, SectionKind::chapter, " \t Title \n");
    chapter.synopsis = " \n ";
    ExportOptions options;
    // Both switches are on, so the synopsis and the note can be missing from the result only
    // because they are blank.
    options.includeSynopses = true;
    options.includeNotes = true;
    // No loader is passed: naming a file is enough to keep an illustration, even when no picture
    // can be found for it.
    const Document document = Document::build(projectWith({std::move(chapter)}), options);
    EXPECT_EQ(describe(document.items()),
        "start sec_chap level 1 chapter \"Title\"\n"
        "scene break\n"
        "illustration \"\"\n"
        "paragraph \"*kept* marks\"\n"
        "end\n");
    EXPECT_EQ(document.sectionTitles.at("sec_chap"), "Title");
}

TEST(ExportDocumentTest, skippedSwitchesDoNotCountAsContentBeforeAPageBreak)
{
    // Notes are off by default and illustrations are switched off below, so chapter A puts out
    // nothing but its heading. Chapter B therefore has no content before it and opens no new page;
    // the page break must be decided by what is printed, not by the blocks a section holds.
    const Project project = projectWith({
        section("sec_a",
            {block("blk_note", "A note.", BlockKind::note),
                block("blk_illustration", "A picture.", BlockKind::illustration)},
            {}, SectionKind::chapter, "A"),
        section("sec_b", {}, {}, SectionKind::chapter, "B"),
    });
    ExportOptions options;
    options.includeIllustrations = false;
    EXPECT_EQ(describe(Document::build(project, options).items()),
        "start sec_a level 1 chapter \"A\"\n"
        "end\n"
        "start sec_b level 1 chapter \"B\"\n"
        "end\n");
}

TEST(ExportDocumentTest, eachPictureIsNamedOnceInOrderOfFirstUse)
{
    // The loader captures the counter by reference, so it counts the calls that the build makes.
    int loads = 0;
    const PictureLoader loader = [&](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
        ++loads;
        if (name == "one.png")
            return onePixelPNG;
        if (name == "two.gif")
            return onePixelGIF;
        // These bytes begin with the PNG signature but hold no image after it, so checking the
        // signature alone would let the file through.
        if (name == "broken.png")
            return bytesOf("\x89PNG\r\n\x1a\nbroken");
        return std::nullopt;
    };
    const Project project = projectWith({section("sec_pics",
        {block("blk_illustration", "First", BlockKind::illustration, "two.gif"),
            block("blk_illustration", "Second", BlockKind::illustration, "one.png"),
            block("blk_illustration", "Again", BlockKind::illustration, "two.gif"),
            block("blk_illustration", "Broken", BlockKind::illustration, "broken.png"),
            block("blk_illustration", "Missing", BlockKind::illustration, "missing.png")},
        {}, SectionKind::chapter, "Pictures")});
    const Document document = Document::build(project, ExportOptions {}, loader);
    // Numbers follow first use, not the file name: "two.gif" comes first and becomes 001, and its
    // second use keeps that name. The broken and the missing file leave their captions behind
    // without a picture.
    EXPECT_EQ(describe(document.items()),
        "start sec_pics level 1 chapter \"Pictures\"\n"
        "illustration \"First\" picture-001.gif 1x1 image/gif\n"
        "illustration \"Second\" picture-002.png 1x1 image/png\n"
        "illustration \"Again\" picture-001.gif 1x1 image/gif\n"
        "illustration \"Broken\"\n"
        "illustration \"Missing\"\n"
        "end\n");
    ASSERT_EQ(document.pictures.size(), 2u);
    EXPECT_EQ(document.pictures[0].bytes(), onePixelGIF);
    EXPECT_EQ(document.pictures[1].name, "picture-002.png");
    // Five illustrations name four different files, and the second use of "two.gif" does not reach
    // the loader.
    EXPECT_EQ(loads, 4) << "the repeated file is loaded once";

    // Without a loader no illustration has a picture.
    EXPECT_TRUE(Document::build(project, ExportOptions {}).pictures.empty());
}

TEST(ExportDocumentTest, spreadLayoutsAreRecordedForTheOutermostSectionOnly)
{
    // The same layout is set on the spread and on the page inside it, so an entry for the inner
    // section would show up as a second key in the map.
    SectionLayout pictureLeft;
    pictureLeft.kind = LayoutKind::pictureLeftTextRight;
    Section child = section("sec_inner", {}, {}, SectionKind::page, "Inner");
    child.layout = pictureLeft;
    Section spread = section("sec_spread", {}, {child}, SectionKind::spread, "Spread");
    spread.layout = pictureLeft;
    const Project project = projectWith({
        section("sec_one", {}, {}, SectionKind::chapter, "One"),
        spread,
        section("sec_two", {}, {}, SectionKind::chapter, "Two"),
    });
    const Document document = Document::build(project, ExportOptions {});
    EXPECT_EQ(document.layouts, (std::map<std::string, SectionLayout> {{"sec_spread", pictureLeft}}));
    // Hidden headings stay empty even where the author gave a title, as with "Spread" and "Inner".
    // The spread opens no new page after the empty chapter "One", whereas chapter "Two" does open
    // one after the spread, though neither of the sections before it holds a block.
    EXPECT_EQ(describe(document.items()),
        "start sec_one level 1 chapter \"One\"\n"
        "end\n"
        "start sec_spread level 1 spread \"\"\n"
        "start sec_inner level 2 page \"\"\n"
        "end\n"
        "end\n"
        "start sec_two level 1 chapter \"Two\" new page\n"
        "end\n");
}

TEST(ExportDocumentTest, runningHeadIsTheAuthorsLastWordAndThePlainTitle)
{
    // White space of different kinds separates the author's words: the line feed in "Ada\nQuill"
    // splits the name, and the wide space at its end is dropped. Emphasis marks are taken out of
    // the title. A blank author leaves out the slash too, and an empty title falls back to the
    // placeholder.
    const struct {
        const char* author;
        const char* title;
        const char* runningHead;
    } cases[] = {
        {"A. N. Author", "The Long *Field*", "Author / The Long Field"},
        {"Anne Marie Writer", "Book", "Writer / Book"},
        {"   ", "**Bold** title", "Bold title"},
        {"Ada\nQuill\u2003", "Book", "Quill / Book"},
        {"", "", "Untitled project"},
    };
    for (const auto& c : cases) {
        Project project = projectWith({});
        project.author = c.author;
        project.title = c.title;
        EXPECT_EQ(Document::build(project, ExportOptions {}).runningHead(), c.runningHead) << c.author;
    }
}

TEST(ExportDocumentTest, illustrationPlaceholderNamesTheCaption)
{
    EXPECT_EQ(illustrationPlaceholder("A gull"), "[Illustration: A gull]");
    // Without a caption the colon goes as well, so no dangling "Illustration: " is left.
    EXPECT_EQ(illustrationPlaceholder(""), "[Illustration]");
}

// Lays out a project's asset folder with one well-named picture, and puts another file two levels
// above it, where "../../secret.txt" would lead.
class AssetFolderPictureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(assets());
        write(assets() / asset, "picture bytes");
        write(root_ / "secret.txt", "not a picture");
    }

    std::filesystem::path assets() const { return root_ / "Assets" / "prj_test0001"; }
    static void write(const std::filesystem::path& path, std::string_view text)
    {
        testing::writeFile(path, text);
    }

    // The accepted form of a name is 32 lower-case hexadecimal digits and an extension; the
    // refused names in the test each depart from it or point at something other than a regular
    // file.
    static constexpr std::string_view asset = "0123456789abcdef0123456789abcdef.png";
    TemporaryFolder root_;
};

TEST_F(AssetFolderPictureLoaderTest, readsOnlyAssetNamesInsideTheFolder)
{
    const PictureLoader loader = assetFolderPictureLoader(assets());
    EXPECT_EQ(loader(asset), bytesOf("picture bytes"));

    // The link's name is well formed, so only a look at the kind of file can refuse it.
    std::filesystem::create_symlink(root_ / "secret.txt", assets() / "fedcba9876543210fedcba9876543210.png");
    // Opening a FIFO for reading normally waits for a writer, so a loader that simply opened this
    // name would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((assets() / "00000000000000000000000000000000.jpg").c_str(), 0600), 0);
    // Joining a folder with an absolute path such as "/etc/passwd" drops the folder, so the name
    // has to be checked before it is joined. On a file system that ignores case, the upper-case
    // variants would open the existing asset. Two of the names have 31 and 33 digits, one either
    // side of the right length.
    for (const char* name : {
             "../../secret.txt",
             "../../.ssh/id_rsa",
             "/etc/passwd",
             "fedcba9876543210fedcba9876543210.png", // a link to a file elsewhere
             "00000000000000000000000000000000.jpg", // not a regular file
             "0123456789ABCDEF0123456789ABCDEF.png",
             "0123456789abcdef0123456789abcdef.PNG",
             "0123456789abcdef0123456789abcdef.jpeg",
             "0123456789abcdef0123456789abcdef.svg",
             "0123456789abcdef0123456789abcde.png",
             "0123456789abcdef0123456789abcdef0.png",
             "0123456789abcdef0123456789abcdef.png/",
             "0123456789abcdef0123456789abcdef.",
             "",
         })
        EXPECT_EQ(loader(name), std::nullopt) << name;
}

} // namespace
} // namespace vellory
