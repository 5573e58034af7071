/*
 * Documents are rendered to HTML, Markdown and plain text and compared with exact strings or with
 * golden files. Small documents are put together by hand, while two sample projects go through
 * Document::build with their picture loaders. Further tests write the output to a temporary folder
 * and let xmllint, Chromium and pandoc read it, which shows whether other programs understand it
 * as intended. One test renders again under a German locale to prove that numbers in the style
 * sheet do not change.
 */
#include "export/writers/HTMLRenderer.h"
#include "export/writers/MarkdownRenderer.h"
#include "export/writers/PlainTextRenderer.h"
#include "support/ToolRun.h"
#include "export/writers/WriterFixtures.h"
#include "support/FileContents.h"
#include "support/ScopedLocale.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using Document = ExportDocument;

// This is the opening of the style element only. The test appends the shared rules, the body rule
// that depends on the options, and the closing tag.
const char* const defaultStyle
    = "<style>\n"
      "body { max-width: 34em; margin: 3em auto; padding: 0 1.2em; }\n"
      "header.title-page { margin: 18vh 0; page-break-after: always; break-after: page; }\n";

TEST(HTMLRenderer, headAndBodyOfASmallDocument)
{
    // The second argument leaves out the title page, so the first comparison sees an empty main
    // element and no header.
    Document document = testing::documentOf({}, false);
    document.title = "Salt & \"Sea\"";
    document.language = "en-GB";
    const std::string html = HTMLRenderer::render(document, ExportOptions {});
    // The whole output is compared, so anything added to the head shows up here. The shared rules
    // are taken from the renderer itself and are thus not checked for their content.
    EXPECT_EQ(html,
        "<!DOCTYPE html>\n<html lang=\"en-GB\">\n<head>\n<meta charset=\"utf-8\"/>\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
        "<title>Salt &amp; &quot;Sea&quot;</title>\n"
            + std::string(defaultStyle) + std::string(HTMLRenderer::sharedStyleRules())
            + "body { font-family: \"Times New Roman\", Times, serif; font-size: 1.05em; line-height: 1.55; "
              "}\n"
              "</style>\n</head>\n<body>\n<main>\n</main>\n</body>\n</html>\n");

    document.titlePage = true;
    document.author = "Ada Quill";
    // Level 1 gives an h2, as h1 belongs to the book's title, and the final true of the
    // SectionStart becomes the class new-page.
    document.parts[0].items
        = {Document::SectionStart {"sec_a", 1, "One", SectionKind::chapter, true}, Document::SectionEnd {}};
    const std::string titled = HTMLRenderer::render(document, ExportOptions {});
    // The author's meta element must come directly before the style; the first document had no
    // author and no such element.
    EXPECT_NE(titled.find("<meta name=\"author\" content=\"Ada Quill\"/>\n<style>"), std::string::npos);
    EXPECT_NE(
        titled.find("<body>\n<header class=\"title-page\">\n<h1>Salt &amp; &quot;Sea&quot;</h1>\n"
                    "<p class=\"author\">Ada Quill</p>\n</header>\n<main>\n"
                    "<section id=\"sec_a\" class=\"chapter new-page\">\n<h2>One</h2>\n</section>\n</main>\n"),
        std::string::npos)
        << titled;
}

struct GoldenProject {
    const char* name;
    Project project;
    PictureLoader pictures;
};

// The order matters: the locale and Chromium tests take index 1, the lighthouse project.
std::vector<GoldenProject> goldenProjects()
{
    return {{"night-ferry", testing::nightFerry(), {}},
        {"lighthouse", testing::lighthouseProject(), testing::lighthousePictures()}};
}

// The exports of the sample novel and of the fixture with every kind of content, with everything
// put in, compared with the files kept beside the fixtures.
TEST(TextAndHTMLWriters, sampleProjectsMatchTheirGoldenFiles)
{
    for (const GoldenProject& golden : goldenProjects()) {
        // One document, built with the HTML options, serves all three writers, so their golden
        // files differ only by writer.
        const ExportOptions options = testing::everythingOptions(ExportFormat::html);
        const Document document = Document::build(golden.project, options, golden.pictures);
        const std::string name = golden.name;
        // The folder name makes the Markdown writer link to pictures instead of writing a label in
        // their place.
        testing::expectGolden(
            name + ".md", MarkdownRenderer::render(document, std::string_view("Book images")));
        testing::expectGolden(name + ".txt", PlainTextRenderer::render(document));
        testing::expectGolden(name + ".html", HTMLRenderer::render(document, options));
    }
}

TEST(TextAndHTMLWriters, outputDoesNotDependOnTheLocale)
{
    const GoldenProject golden = goldenProjects()[1];
    ExportOptions options = testing::everythingOptions(ExportFormat::html);
    const Document document = Document::build(golden.project, options, golden.pictures);
    const std::string html = HTMLRenderer::render(document, options);
    // The preset changes options in place. From here on, they stand for the paperback and no
    // longer for the plain HTML export.
    options.apply(ExportPreset::paperback);
    const std::string paperback = HTMLRenderer::render(document, options);

    // Both reference texts must be rendered before this line. German writes a decimal comma, so a
    // number formatted by the locale would turn 1.05em into 1,05em, which is not valid CSS.
    testing::ScopedLocale german("de_DE.UTF-8");
    // If the locale were not installed, the comparisons below would pass without testing anything,
    // so the test stops here.
    ASSERT_TRUE(german.active()) << "scripts/setup generates the de_DE.UTF-8 locale";
    // Fresh options are needed, as the local ones now hold the paperback preset.
    EXPECT_EQ(HTMLRenderer::render(document, testing::everythingOptions(ExportFormat::html)), html);
    // The literal number is checked too, because two renderings could agree with each other and
    // both be wrong.
    EXPECT_NE(html.find("font-size: 1.05em; line-height: 1.55; }"), std::string::npos);
    EXPECT_EQ(HTMLRenderer::render(document, options), paperback);
    EXPECT_NE(paperback.find("font-size: 0.963em; line-height: 1.55; }"), std::string::npos);
}

// libxml2's HTML parser knows HTML 4 only and names every HTML5 element it meets; anything else
// it says is a fault of ours.
std::string complaintsBeyondHTML5Elements(const std::string& output)
{
    std::string complaints;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        // The last line may lack a line break; end then becomes the size, and start moves past it,
        // which ends the loop.
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        // xmllint also prints the source line and a caret under it; only lines that name a parser
        // error are judged.
        if (line.find("parser error") == std::string::npos)
            continue;
        bool known = false;
        // A line ending in "error : Tag main invalid" is dropped, while the same message about an
        // element outside this list is kept. A new HTML5 element in the renderer's output has to
        // be added here.
        for (const char* element : {"header", "main", "section", "aside", "figure"})
            known = known || line.ends_with(std::string("error : Tag ") + element + " invalid");
        if (!known)
            complaints += line + "\n";
    }
    return complaints;
}

TEST(HTMLRendererWithPeers, xmllintReadsTheHTMLWithoutComplaint)
{
    TemporaryFolder folder;
    for (const GoldenProject& golden : goldenProjects()) {
        const ExportOptions options = testing::everythingOptions(ExportFormat::html);
        const std::string file = std::string(golden.name) + ".html";
        testing::writeFile(folder / file,
            HTMLRenderer::render(Document::build(golden.project, options, golden.pictures), options));
        const testing::ToolResult html
            = testing::runTool({"xmllint", "--html", "--noout", file}, folder.path());
        EXPECT_EQ(html.status, 0) << html.output;
        EXPECT_EQ(complaintsBeyondHTML5Elements(html.output), "") << html.output;
        // The markup is well-formed XML as well, as the EPUB's content documents must be.
        const testing::ToolResult xml = testing::runTool({"xmllint", "--noout", file}, folder.path());
        EXPECT_EQ(xml.status, 0) << xml.output;
    }
}

TEST(HTMLRendererWithPeers, chromiumRendersTheFirstPageOfTheSample)
{
    TemporaryFolder folder;
    const GoldenProject golden = goldenProjects()[1];
    ExportOptions options = testing::everythingOptions(ExportFormat::html);
    // Without the title page and its tall margin, the text starts near the top of the captured
    // window.
    options.titlePage = false;
    testing::writeFile(folder / "book.html",
        HTMLRenderer::render(Document::build(golden.project, options, golden.pictures), options));
    // The profile lies in the temporary folder, so the run neither reads nor changes a user's own.
    // The window size also sets the part of the page that the screenshot covers.
    const testing::ToolResult shot = testing::runTool(
        {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + (folder / "profile").string(), "--window-size=900,1200",
            "--screenshot=" + (folder / "page.png").string(), "file://" + (folder / "book.html").string()},
        folder.path());
    ASSERT_EQ(shot.status, 0) << shot.output;
    ASSERT_TRUE(std::filesystem::exists(folder / "page.png")) << shot.output;
    // A page of text on white: some pixels are dark, most are not.
    const testing::ToolResult mean = testing::runTool({"vips", "avg", "page.png"}, folder.path());
    ASSERT_EQ(mean.status, 0) << mean.output;
    const double average = std::stod(mean.output);
    // vips avg gives the mean pixel value, 255 for pure white. A blank page therefore fails here,
    // while one black pixel in a hundred already brings the mean down to about 252.
    EXPECT_LT(average, 254.5);
    EXPECT_GT(average, 200);
}

TEST(MarkdownRendererWithPeers, pandocShowsEveryPictureWithItsAltText)
{
    // The bytes stay empty because the Markdown only links to the file by name. The fixed "00"
    // keeps three digits for numbers up to 9, enough for the cases below.
    auto picture = [](int number) {
        return Document::Picture {"picture-00" + std::to_string(number) + ".png",
            std::make_shared<const std::vector<std::uint8_t>>(), "image/png", 10, 10};
    };
    // Brackets, backslashes and line breaks could end or split a Markdown link, so each caption
    // has to survive the writer's escaping and pandoc's reading. Emphasis marks vanish, since alt
    // text is plain.
    const struct {
        const char* caption;
        const char* alt; // as pandoc writes it in HTML
    } cases[] = {
        {"A [big] cat", "A [big] cat"},
        {"The *keeper* at the **lamp**", "The keeper at the lamp"},
        {"Two\nlines", "Two lines"},
        {"Salt & \"sea\"", "Salt &amp; &quot;sea&quot;"},
        {"Ends in a backslash\\", "Ends in a backslash\\"},
        {"[", "["},
        {"Caf\xC3\xA9 \xF0\x9F\x90\xA6", "Caf\xC3\xA9 \xF0\x9F\x90\xA6"},
    };
    std::vector<Document::Item> items;
    int number = 0;
    for (const auto& c : cases)
        items.push_back(Document::Illustration {c.caption, picture(++number)});
    TemporaryFolder folder;
    testing::writeFile(folder / "book.md",
        MarkdownRenderer::render(testing::documentOf(items), std::string_view("Book images")));
    // The commonmark reader avoids pandoc's own Markdown extensions, such as turning a lone image
    // into a figure. Without wrapping, an img tag stays on one line and can be found as a single
    // string.
    const testing::ToolResult pandoc = testing::runTool(
        {"pandoc", "-f", "commonmark", "-t", "html", "--wrap=none", "-o", "book.html", "book.md"},
        folder.path());
    ASSERT_EQ(pandoc.status, 0) << pandoc.output;
    const std::string html = testing::readFile(folder / "book.html");
    // The count starts again so that each caption is matched with the picture number it was given
    // above.
    number = 0;
    for (const auto& c : cases) {
        const std::string image = "<img src=\"Book images/picture-00" + std::to_string(++number)
            + ".png\" alt=\"" + c.alt + "\" />";
        EXPECT_NE(html.find(image), std::string::npos) << image << "\nin\n" << html;
    }
}

} // namespace
} // namespace vellory
