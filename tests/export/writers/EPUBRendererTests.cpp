/*
 * Projects made in memory are built into a Document, rendered to the bytes of an EPUB and unpacked
 * into a temporary folder, where the tests compare the package document, navigation, content
 * documents and style sheet with expected text. One test hands books of different shapes to
 * outside tools, which judge the archive layout and then each whole book. The navigation list and
 * the package document are also called directly for cases about nesting and numbering. The
 * modification time is passed in as an argument, so the expected output stays fixed.
 */
#include "export/writers/ContainerChecks.h"
#include "export/writers/EPUBRenderer.h"
#include "export/writers/WriterFixtures.h"
#include "support/FileContents.h"
#include "support/FixedTimes.h"
#include "support/PictureFixtures.h"
#include "support/TemporaryFolder.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <vector>

namespace vellory {
namespace {

using Document = ExportDocument;
using EPUBRenderer::NavEntry;

using testing::march5;

// Calls nest to build a tree: the inner sections are made first and moved into the children of the
// outer one. Both lists default to empty, so a title-only section needs three arguments.
Section section(std::string id, std::string title, SectionKind kind, std::vector<Block> blocks = {},
    std::vector<Section> children = {})
{
    Section s;
    s.id = std::move(id);
    s.title = std::move(title);
    s.kind = kind;
    s.blocks = std::move(blocks);
    s.children = std::move(children);
    return s;
}

// The image is assigned after Block::make, so a call without one leaves the block with no image
// whatever make set.
Block block(BlockKind kind, std::string text, std::optional<std::string> image = std::nullopt)
{
    Block b = Block::make(kind, std::move(text));
    b.image = std::move(image);
    return b;
}

// The title carries an ampersand and emphasis marks on purpose: plain places such as dc:title must
// show "Salt &amp; Sea", while the heading of the title page must show "Salt &amp; <em>Sea</em>".
// Changing it breaks the expected strings in several tests.
Project project(std::vector<Section> sections)
{
    Project p;
    p.id = "prj_epubtest";
    p.title = "Salt & *Sea*";
    p.author = "Ada Quill";
    p.language = "en";
    p.sections = std::move(sections);
    return p;
}

// A book three levels deep, with sections whose identifiers cannot be XML ids.
Project threeLevels()
{
    // Both scenes share the identifier "1 odd id", so the renderer must replace it and also keep
    // the two apart; the tests expect section-1 and section-2. The chapters have usable
    // identifiers, which must come through unchanged.
    return project({
        section("sec_one", "Part One", SectionKind::part, {},
            {section("sec_ch1", "Chapter *One*", SectionKind::chapter, {block(BlockKind::paragraph, "Dawn.")},
                 {section("1 odd id", "Scene A", SectionKind::scene, {block(BlockKind::paragraph, "Tide.")}),
                     section(
                         "1 odd id", "Scene B", SectionKind::scene, {block(BlockKind::paragraph, "Ebb.")})}),
                section(
                    "sec_ch2", "Chapter Two", SectionKind::chapter, {block(BlockKind::paragraph, "Dusk.")})}),
        section("sec_two", "Part Two", SectionKind::part, {block(BlockKind::quote, "a\n\nb")}),
    });
}

// One book for epubcheck. The name is also the file name of the archive, and the test picks out
// the picture book by it. An empty loader will do for a project without pictures.
struct EPUBCase {
    std::string name;
    Project project;
    PictureLoader pictures;
    bool titlePage = true;
};

// epubcheck accepts each book. Each check is a Java program of its own, slow to start: a few run
// side by side, each given the time a loaded machine needs.
void expectEPUBCheckAccepts(const TemporaryFolder& folder, const std::vector<std::string>& files)
{
    // Batches are run to their end one after another: six books give the ranges 0 to 2 and 3 to 5.
    constexpr std::size_t atOnce = 3;
    for (std::size_t first = 0; first < files.size(); first += atOnce) {
        std::vector<std::future<testing::ToolResult>> checks;
        // The last batch may be short; without the clamp, four files would make the second batch
        // read past the end.
        const std::size_t end = std::min(files.size(), first + atOnce);
        // launch::async gives each check a thread of its own; a deferred launch would run it only
        // at get(), one after another. The path and file name are copied into the lambda, so a
        // thread holds no reference to the loop's data.
        for (std::size_t i = first; i < end; ++i)
            checks.push_back(std::async(std::launch::async, [path = folder.path(), file = files[i]] {
                return testing::runTool(
                    testing::epubcheckCommand(file), path, std::chrono::seconds(300));
            }));
        // get() blocks until that check is done, so the next batch cannot start before this one
        // has ended. Results are read in the order of the files, hence the offset from first.
        for (std::size_t i = first; i < end; ++i) {
            const testing::ToolResult check = checks[i - first].get();
            EXPECT_EQ(check.status, 0) << files[i] << "\n" << check.output;
            // The message is required as well as the zero status, so that a run which ends
            // normally but reports a warning still fails.
            EXPECT_NE(check.output.find("No errors or warnings detected."), std::string::npos)
                << files[i] << "\n"
                << check.output;
        }
    }
}

TEST(EPUBRendererWithPeers, epubcheckAcceptsBooksOfEveryShape)
{
    testing::PictureFixtures pictures;
    // The two sources differ only in the fourth band: alpha.v is half transparent, which gives the
    // book one picture with an alpha channel.
    pictures.makeSolid("solid.v", 300, 200, {40, 90, 160});
    pictures.makeSolid("alpha.v", 300, 200, {40, 90, 160, 128});
    const std::vector<std::string> files
        = {"picture.png", "picture.jpg", "picture.gif", "picture.webp", "picture.tiff"};
    // vips copy chooses the output format from the file suffix, so one source yields all five
    // formats.
    for (const std::string& file : files)
        pictures.run({"vips", "copy", "solid.v", file});
    pictures.run({"vips", "copy", "alpha.v", "alpha.png"});
    // The HEIC file is saved by its own operation, since the compression is given as an option of
    // that saver.
    pictures.run({"vips", "heifsave", "solid.v", "picture.heic", "--compression", "hevc"});
    std::vector<Block> illustrations;
    // The quotes and the ampersand in each caption end up in markup, where they have to be escaped
    // for the book to stay well-formed.
    for (const std::string file : {"picture.png", "picture.jpg", "picture.gif", "picture.webp",
             "picture.tiff", "alpha.png", "picture.heic"})
        illustrations.push_back(block(BlockKind::illustration, "A \"" + file + "\" & more", file));
    // This repeats a file already used: eight illustrations must lead to seven stored pictures, as
    // asserted below.
    illustrations.push_back(block(BlockKind::illustration, "The png again", "picture.png"));
    // The loader holds a reference to the fixtures, so they must outlive every Document::build
    // that calls it.
    const PictureLoader loader
        = [&pictures](std::string_view name) { return std::optional(pictures.read(name)); };

    std::vector<EPUBCase> cases;
    cases.push_back({"night-ferry.epub", testing::nightFerry(), {}});
    cases.push_back({"lighthouse.epub", testing::lighthouseProject(), testing::lighthousePictures()});
    cases.push_back({"no-parts.epub", project({}), {}, false});
    cases.push_back({"three-levels.epub", threeLevels(), {}, false});
    // Three kinds of blank title meet here: white space with a line break, an empty string, and a
    // project title of spaces only. The book must still satisfy epubcheck.
    Project blank = project({section("sec_blank", " \n ", SectionKind::part, {block(BlockKind::paragraph, "A.")}),
        section("sec_empty", "", SectionKind::chapter, {block(BlockKind::paragraph, "B.")})});
    blank.title = "  ";
    cases.push_back({"untitled.epub", blank, {}});
    cases.push_back({"pictures.epub",
        project({section("sec_pics", "Pictures", SectionKind::chapter, illustrations)}), loader});

    TemporaryFolder folder;
    std::vector<std::string> books;
    for (const EPUBCase& c : cases) {
        // The options are made afresh for each book, so a title page switched off for one case
        // does not carry over to the next.
        ExportOptions options = testing::everythingOptions(ExportFormat::epub);
        options.titlePage = c.titlePage;
        const Document document = Document::build(c.project, options, c.pictures);
        // Without this check, pictures that were dropped or stored twice could still give a book
        // that epubcheck accepts.
        if (c.name == "pictures.epub") {
            ASSERT_EQ(document.pictures.size(), 7u);
        }
        const std::string epub = EPUBRenderer::render(document, options, march5);
        const std::filesystem::path extracted = testing::writeAndExtract(folder.path(), c.name, epub);
        testing::expectXMLPartsWellFormed(extracted);
        books.push_back(c.name);

        const testing::ToolResult info = testing::runTool({"zipinfo", "-v", c.name}, folder.path());
        const std::size_t first = info.output.find("Central directory entry #1:");
        // If there is no second entry, this is npos and the substr below simply runs to the end of
        // the output. The first position has no such fallback and is asserted before use.
        const std::size_t second = info.output.find("Central directory entry #2:");
        ASSERT_NE(first, std::string::npos) << info.output;
        // Cutting out the first entry matters: the later searches would otherwise be satisfied by
        // an entry further on.
        const std::string entry = info.output.substr(first, second - first);
        EXPECT_NE(entry.find("\n  mimetype\n"), std::string::npos) << entry;
        // The EPUB container format wants mimetype first, uncompressed and without an extra field,
        // so that its content can be recognised at a fixed offset.
        EXPECT_NE(
            entry.find("compression method:                             none (stored)"), std::string::npos)
            << entry;
        EXPECT_NE(entry.find("length of extra field:                          0 bytes"), std::string::npos)
            << entry;
        // The local header of the first entry, which reading systems sniff, has no extra field either.
        EXPECT_EQ(epub.substr(26, 4), std::string("\x08\0\0\0", 4));
        // The local header takes 30 bytes, then come the 8 bytes of the name and the 20 of the
        // content, 28 in all. They adjoin only because the entry is stored and the extra field,
        // whose length is at offset 28, is empty.
        EXPECT_EQ(epub.substr(30, 28), "mimetypeapplication/epub+zip");
    }
    // The slow checks come last, once every book is written, so that they can share batches.
    expectEPUBCheckAccepts(folder, books);
}

TEST(EPUBRenderer, spineManifestAndNavigationFollowTheParts)
{
    TemporaryFolder folder;
    ExportOptions options = testing::everythingOptions(ExportFormat::epub);
    // With parts in the book, switching the title page off really removes title.xhtml; a book
    // without parts behaves differently, as the next test shows.
    options.titlePage = false;
    const std::filesystem::path book = testing::writeAndExtract(folder.path(), "book.epub",
        EPUBRenderer::render(Document::build(threeLevels(), options), options, march5));
    EXPECT_FALSE(std::filesystem::exists(book / "OEBPS/title.xhtml"));
    const std::string opf = testing::readFile(book / "OEBPS/content.opf");
    // The identifier is derived from the project's id, the title loses its emphasis marks and has
    // its ampersand escaped, and the time is written in UTC. The lines are matched as one string,
    // so their order counts too.
    EXPECT_NE(opf.find("<dc:identifier id=\"pub-id\">urn:vellory:prj_epubtest</dc:identifier>\n"
                       "<dc:title>Salt &amp; Sea</dc:title>\n<dc:language>en</dc:language>\n"
                       "<dc:creator>Ada Quill</dc:creator>\n"
                       "<meta property=\"dcterms:modified\">2024-03-05T13:14:15Z</meta>\n"),
        std::string::npos)
        << opf;
    // Only top-level sections become files in the spine; chapters and scenes stay inside the file
    // of their part.
    EXPECT_NE(
        opf.find("<spine>\n<itemref idref=\"section-001\"/>\n<itemref idref=\"section-002\"/>\n</spine>"),
        std::string::npos)
        << opf;
    const std::string nav = testing::readFile(book / "OEBPS/nav.xhtml");
    EXPECT_NE(nav.find("<title>Salt &amp; Sea</title>"), std::string::npos);
    // A part is linked by its file alone, deeper sections by file and fragment. A nested list sits
    // inside the li of its parent, which is therefore closed only after the inner list.
    EXPECT_NE(nav.find("<ol>\n<li><a href=\"section-001.xhtml\">Part One</a>\n<ol>\n"
                       "<li><a href=\"section-001.xhtml#sec_ch1\">Chapter One</a>\n<ol>\n"
                       "<li><a href=\"section-001.xhtml#section-1\">Scene A</a></li>\n"
                       "<li><a href=\"section-001.xhtml#section-2\">Scene B</a></li>\n</ol>\n</li>\n"
                       "<li><a href=\"section-001.xhtml#sec_ch2\">Chapter Two</a></li>\n</ol>\n</li>\n"
                       "<li><a href=\"section-002.xhtml\">Part Two</a></li>\n</ol>\n</nav>\n"),
        std::string::npos)
        << nav;
    const std::string first = testing::readFile(book / "OEBPS/section-001.xhtml");
    EXPECT_NE(first.find("<title>Part One</title>"), std::string::npos);
    // This id must equal the fragment used in the navigation, or the link to Scene A would lead
    // nowhere.
    EXPECT_NE(first.find("<section id=\"section-1\" class=\"scene\">\n<h3>Scene A</h3>"), std::string::npos)
        << first;
    // The heading keeps the emphasis as markup, whereas the navigation shows the same title as
    // plain "Chapter One".
    EXPECT_NE(first.find("<section id=\"sec_ch1\" class=\"chapter\">\n<h2>Chapter <em>One</em></h2>"),
        std::string::npos);
    // The comparison is exact, so even a trailing line break would fail.
    EXPECT_EQ(testing::readFile(book / "mimetype"), "application/epub+zip");
    EXPECT_EQ(testing::readFile(book / "META-INF/container.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n<rootfiles>\n"
        "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
        "</rootfiles>\n</container>\n");
    const std::string css = testing::readFile(book / "OEBPS/style.css");
    // Only the two ends of the style sheet are pinned; the shared rules between them may change
    // without touching this test.
    EXPECT_TRUE(css.starts_with(".title-page { margin-top: 25%; }\nh1, h2, h3, h4, h5, h6 {"));
    EXPECT_TRUE(css.ends_with("body { font-family: \"Times New Roman\", Times, serif; font-size: 1em; "
                              "line-height: 1.5; }\n"));
}

TEST(EPUBRenderer, aBookWithoutPartsStillHasATitlePageAndOneEntry)
{
    TemporaryFolder folder;
    ExportOptions options = testing::everythingOptions(ExportFormat::epub);
    // The title page is switched off, yet it must appear: with no parts it is the only document
    // left for the spine and the navigation to point to.
    options.titlePage = false;
    Project empty = project({});
    // An author of spaces counts as none, so no dc:creator element may be written.
    empty.author = "  ";
    const std::filesystem::path book = testing::writeAndExtract(
        folder.path(), "empty.epub", EPUBRenderer::render(Document::build(empty, options), options, march5));
    const std::string opf = testing::readFile(book / "OEBPS/content.opf");
    EXPECT_NE(opf.find("<spine>\n<itemref idref=\"title\"/>\n</spine>"), std::string::npos) << opf;
    EXPECT_EQ(opf.find("dc:creator"), std::string::npos);
    EXPECT_NE(testing::readFile(book / "OEBPS/nav.xhtml")
                  .find("<ol>\n<li><a href=\"title.xhtml\">Salt &amp; Sea</a></li>\n</ol>\n"),
        std::string::npos);
    EXPECT_NE(
        testing::readFile(book / "OEBPS/title.xhtml")
            .find(
                "<body>\n<section class=\"title-page\" epub:type=\"titlepage\">\n<h1>Salt &amp; <em>Sea</em>"
                "</h1>\n</section>\n</body>"),
        std::string::npos);
}

// A reading system shows each document's title; none is empty, whatever the titles were.
TEST(EPUBRenderer, everyDocumentHasATitleAlsoWhenItsPartHasNone)
{
    TemporaryFolder folder;
    ExportOptions options = testing::everythingOptions(ExportFormat::epub);
    Project blank = project({section("sec_blank", " \n ", SectionKind::part),
        section("sec_empty", "", SectionKind::chapter), section("sec_mark", "Named", SectionKind::chapter)});
    blank.title = "  ";
    // Document::build fills in blank titles by the kind of section, which the asserts below
    // confirm before the third title is emptied by hand.
    Document document = Document::build(blank, options);
    ASSERT_EQ(document.parts.size(), 3u);
    EXPECT_EQ(document.parts[0].title, "Untitled part");
    EXPECT_EQ(document.parts[1].title, "Untitled chapter");
    // A document built by other hands may still hold a part without a title.
    document.parts[2].title = "";
    const std::filesystem::path book = testing::writeAndExtract(
        folder.path(), "untitled.epub", EPUBRenderer::render(document, options, march5));
    // The third file reads "Untitled part" although its section was a chapter: this name comes
    // from the renderer, after build has done its work.
    const std::pair<std::string, std::string> titles[] = {
        {"title.xhtml", "Untitled project"},
        {"nav.xhtml", "Untitled project"},
        {"section-001.xhtml", "Untitled part"},
        {"section-002.xhtml", "Untitled chapter"},
        {"section-003.xhtml", "Untitled part"},
    };
    for (const auto& [file, title] : titles)
        EXPECT_NE(testing::readFile(book / "OEBPS" / file).find("<title>" + title + "</title>"), std::string::npos)
            << file;
    EXPECT_NE(testing::readFile(book / "OEBPS/content.opf").find("<dc:title>Untitled project</dc:title>"),
        std::string::npos);
    // The navigation must use the same replacement, since a link without text could not be seen or
    // chosen.
    EXPECT_NE(testing::readFile(book / "OEBPS/nav.xhtml").find("<a href=\"section-003.xhtml\">Untitled part</a>"),
        std::string::npos);
}

TEST(EPUBNavigation, deeperEntriesNestAndShallowerOnesCloseTheirLists)
{
    // An entry that comes back between two open levels (3, after 2 and 4) continues the outer list.
    const std::vector<NavEntry> entries {
        {2, "A", "a.xhtml"}, {4, "B", "a.xhtml#b"}, {3, "C", "a.xhtml#c"}, {2, "D", "d.xhtml"}};
    // B jumps from level 2 to 4 but opens just one list. C at level 3 closes that list and, being
    // deeper than 2, would seem to need another; it is placed beside A instead. D then continues
    // the same outer list.
    EXPECT_EQ(EPUBRenderer::navigation(entries),
        "<ol>\n<li><a href=\"a.xhtml\">A</a>\n<ol>\n<li><a href=\"a.xhtml#b\">B</a></li>\n</ol>\n</li>\n"
        "<li><a href=\"a.xhtml#c\">C</a></li>\n<li><a href=\"d.xhtml\">D</a></li>\n</ol>\n");
    EXPECT_EQ(EPUBRenderer::navigation({}), "<ol>\n</ol>\n");
}

TEST(EPUBRenderer, partsPastNineHundredNinetyNineGetFourDigits)
{
    Document document = testing::documentOf({});
    // documentOf supplies a part of its own, which would shift the numbering by one.
    document.parts.clear();
    // The ids run from sec_0 to sec_999 while the files are numbered from 1, so the last part is
    // number 1000.
    for (int i = 0; i < 1000; ++i)
        document.parts.push_back({"sec_" + std::to_string(i), "Part", {}});
    const std::string opf
        = EPUBRenderer::packageDocument(document, {{"section-1000", "section-1000.xhtml"}}, march5);
    EXPECT_NE(opf.find("<item id=\"section-1000\" href=\"section-1000.xhtml\""), std::string::npos);
    TemporaryFolder folder;
    const std::filesystem::path book = testing::writeAndExtract(
        folder.path(), "long.epub", EPUBRenderer::render(document, ExportOptions {}, march5));
    EXPECT_TRUE(std::filesystem::exists(book / "OEBPS/section-1000.xhtml"));
    // Numbers are padded to at least three digits, not to the width of the largest, so the first
    // file keeps its short name in a long book.
    EXPECT_TRUE(std::filesystem::exists(book / "OEBPS/section-001.xhtml"));
}

} // namespace
} // namespace vellory
