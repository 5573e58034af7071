/*
 * Checks the markup HTMLRenderer produces, from single characters up to whole sections and the
 * title page. The tests build on one another: escape() first, then inlineMarkup(), which adds
 * emphasis around escaped text, then body() and titlePage(), which wrap such text in elements.
 * Expected strings are complete, line breaks included. body() takes the items, a number added to
 * heading levels, whether the first section may start a new page, and where pictures are found.
 */
#include "export/writers/HTMLRenderer.h"
#include "export/writers/WriterFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vellory {
namespace {

using Document = ExportDocument;
using HTMLRenderer::PictureSource;

TEST(HTMLEscape, keepsWhatXMLReadersAcceptAndDropsTheRest)
{
    // The string with a NUL needs its length spelled out, or it would end at the NUL; 17 also
    // takes in the literal's closing NUL, which is dropped like the other control characters. Tab
    // and line feed stay, a carriage return goes, and the apostrophe needs no escape because
    // attributes are written in double quotes. Each byte of a malformed sequence becomes its own
    // replacement character, so the three-byte surrogate gives three.
    const struct {
        std::string input;
        std::string output;
    } cases[] = {
        {"a < b & \"c\" 'd' > e", "a &lt; b &amp; &quot;c&quot; 'd' &gt; e"},
        {"tab\tand\nline", "tab\tand\nline"},
        {"cr\r\nlf", "cr\nlf"},
        {std::string("nul\0ff\x0c"
                     "bell\x07"
                     "esc\x1b",
             17),
            "nulffbellesc"},
        {"del\x7f kept", "del\x7f kept"},
        {"non\xEF\xBF\xBE"
         "char\xEF\xBF\xBF"
         "s",
            "nonchars"},
        {"keep \xEF\xBF\xBD replacement", "keep \xEF\xBF\xBD replacement"},
        {"emoji \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xAC and e\xCC\x81",
            "emoji \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xAC and e\xCC\x81"},
        {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
        // Bytes that are not UTF-8 (an encoded surrogate, a stray continuation) cannot reach the output.
        {"surrogate \xED\xA0\x80 stray \x80",
            "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD stray \xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTMLRenderer::escape(c.input), c.output) << c.input;
}

TEST(HTMLEscape, findsEveryMarkWhereverItFallsInALongRunOfPlainText)
{
    // Plain text is passed over many bytes at a time: each mark, at each place around those steps,
    // is still escaped, dropped or checked.
    const struct {
        std::string mark;
        std::string output;
    } marks[] = {{"<", "&lt;"}, {"&", "&amp;"}, {"\"", "&quot;"}, {">", "&gt;"}, {"\x01", ""}, {"\n", "\n"},
        {"\xC3\xA9", "\xC3\xA9"}, {"\x80", "\xEF\xBF\xBD"}, {"\xEF\xBF\xBE", ""}};
    // Forty bytes leave room for several wide steps with a remainder, whatever place the mark
    // takes.
    const std::string plain(40, 'x');
    for (const auto& [mark, output] : marks) {
        // The bound is inclusive: at 40 the mark comes last, and substr(40) is an empty string
        // rather than an error.
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            const std::string input = plain.substr(0, at) + mark + plain.substr(at);
            EXPECT_EQ(HTMLRenderer::escape(input), plain.substr(0, at) + output + plain.substr(at)) << at;
        }
    }
}

TEST(HTMLInline, marksBecomeStrongAndEmAroundEscapedText)
{
    // Three asterisks give strong outside and em inside, and the text between marks is still
    // escaped.
    const struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"plain", "plain"},
        {"two\nlines", "two<br/>lines"},
        {"*soft* and **loud**", "<em>soft</em> and <strong>loud</strong>"},
        {"***both***", "<strong><em>both</em></strong>"},
        {"**a < b**", "<strong>a &lt; b</strong>"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTMLRenderer::inlineMarkup(c.input), c.output) << c.input;
}

TEST(XHTMLBody, rendersEachItemKind)
{
    // Four bytes make the shortest useful base64 case: "abcd" becomes YWJjZA==, with two padding
    // signs.
    Document::Picture picture {"picture-001.png",
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t> {'a', 'b', 'c', 'd'}),
        "image/png", 1200, 800};
    // With 1 added, a level 3 subheading becomes h4, and level 9 stops at h6, the deepest HTML
    // has. In a quote, lines of nothing but white space separate paragraphs, and a quote of white
    // space alone keeps its empty element. An alt text cannot hold markup, so its emphasis marks
    // go and its line break becomes a space, while the placeholder for an absent picture keeps the
    // emphasis.
    const struct {
        Document::Item item;
        const char* html;
    } cases[] = {
        {Document::Synopsis {"A *calm* sea"}, "<p class=\"synopsis\">A <em>calm</em> sea</p>\n"},
        {Document::Subheading {3, "Dawn"}, "<h4>Dawn</h4>\n"},
        {Document::Subheading {9, "Deep"}, "<h6>Deep</h6>\n"},
        {Document::Paragraph {"one\ntwo"}, "<p>one<br/>two</p>\n"},
        {Document::Standfirst {"In which"}, "<p class=\"standfirst\">In which</p>\n"},
        {Document::Quote {"a\n\n  \nb"}, "<blockquote>\n<p>a</p>\n<p>b</p>\n</blockquote>\n"},
        {Document::Quote {" \t"}, "<blockquote>\n</blockquote>\n"},
        {Document::PullQuote {"Light"}, "<aside class=\"pull-quote\"><p>Light</p></aside>\n"},
        {Document::Illustration {"A *gull*\non \"rail\"", picture},
            "<figure class=\"picture\"><img src=\"data:image/png;base64,YWJjZA==\" alt=\"A gull on "
            "&quot;rail&quot;\" "
            "width=\"1200\" height=\"800\"/></figure>\n"},
        {Document::Illustration {"A *gull*", std::nullopt},
            "<p class=\"illustration\">[Illustration: A <em>gull</em>]</p>\n"},
        {Document::Illustration {"", std::nullopt}, "<p class=\"illustration\">[Illustration]</p>\n"},
        {Document::Note {"*later*"}, "<p class=\"note\">[Author note: <em>later</em>]</p>\n"},
        {Document::SceneBreak {}, "<p class=\"scene-break\">* * *</p>\n"},
        {Document::SectionEnd {}, "</section>\n"},
    };
    // The braces make a span over the one item in place. A lone SectionEnd is rendered as it
    // comes: body() does not check that sections balance.
    for (const auto& c : cases)
        EXPECT_EQ(HTMLRenderer::body({&c.item, 1}, 1, true, PictureSource::embedded), c.html) << c.html;

    // With imagesFolder the picture's bytes stay out of the markup and its file name is linked
    // instead.
    const Document::Item linked = Document::Illustration {"Gull", picture};
    EXPECT_EQ(HTMLRenderer::body({&linked, 1}, 0, false, PictureSource::imagesFolder),
        "<figure class=\"picture\"><img src=\"images/picture-001.png\" alt=\"Gull\" width=\"1200\" "
        "height=\"800\"/></figure>\n");
    EXPECT_EQ(HTMLRenderer::body({}, 1, true, PictureSource::embedded), "");
}

TEST(XHTMLBody, headingLevelsAndPageBreaksFollowTheWriter)
{
    // The second section has an empty title, so no heading is written for it, though its element
    // and classes are.
    const std::vector<Document::Item> items {
        Document::SectionStart {"sec_a", 1, "One", SectionKind::chapter, true},
        Document::SectionStart {"sec_b", 6, "", SectionKind::page, true},
        Document::SectionEnd {},
        Document::SectionEnd {},
    };
    EXPECT_EQ(HTMLRenderer::body(items, 1, true, PictureSource::embedded),
        "<section id=\"sec_a\" class=\"chapter new-page\">\n<h2>One</h2>\n"
        "<section id=\"sec_b\" class=\"page new-page\">\n</section>\n</section>\n");
    // Adding 0 turns the first heading into h1. With false the first section loses new-page
    // although it asks for one; the nested section keeps its own.
    EXPECT_EQ(HTMLRenderer::body(items, 0, false, PictureSource::imagesFolder),
        "<section id=\"sec_a\" class=\"chapter\">\n<h1>One</h1>\n"
        "<section id=\"sec_b\" class=\"page new-page\">\n</section>\n</section>\n");
    // Level 6 plus 1 is held at h6, and a heading's emphasis marks are rendered.
    const Document::Item deep = Document::SectionStart {"sec_c", 6, "**Six**", SectionKind::scene, false};
    EXPECT_EQ(HTMLRenderer::body({&deep, 1}, 1, true, PictureSource::embedded),
        "<section id=\"sec_c\" class=\"scene\">\n<h6><strong>Six</strong></h6>\n");
}

TEST(XHTMLBody, sectionIdsThatAreNotXMLNamesOrRepeatGetGeneratedOnes)
{
    // An id is kept if it is a valid XML name not used before, letters beyond ASCII included. The
    // others take the next free number: section-1 belongs to a later item, so the repeated sec_a
    // becomes section-2, and the empty id ends up as section-5. Generated ids must therefore avoid
    // those still to come, not just those already written.
    const std::vector<Document::Item> items {
        Document::SectionStart {"sec_a", 1, "", SectionKind::chapter, false},
        Document::SectionStart {"sec_a", 2, "", SectionKind::scene, false},
        Document::SectionStart {"1st", 2, "", SectionKind::scene, false},
        Document::SectionStart {"a b\"<", 2, "", SectionKind::scene, false},
        Document::SectionStart {"section-1", 2, "", SectionKind::scene, false},
        Document::SectionStart {"", 2, "", SectionKind::scene, false},
        Document::SectionStart {"caf\xC3\xA9-\xE6\x97\xA5", 2, "", SectionKind::scene, false},
    };
    const std::string html = HTMLRenderer::body(items, 1, true, PictureSource::embedded);
    EXPECT_EQ(html,
        "<section id=\"sec_a\" class=\"chapter\">\n<section id=\"section-2\" class=\"scene\">\n"
        "<section id=\"section-3\" class=\"scene\">\n<section id=\"section-4\" class=\"scene\">\n"
        "<section id=\"section-1\" class=\"scene\">\n<section id=\"section-5\" class=\"scene\">\n"
        "<section id=\"caf\xC3\xA9-\xE6\x97\xA5\" class=\"scene\">\n");
}

TEST(XHTMLTitlePage, holdsTheMarkedTitleAndTheEscapedAuthor)
{
    Document document = testing::documentOf({}, true);
    // The title may carry emphasis, but an author's name is plain text: its asterisks stay and
    // only its quotes are escaped.
    document.title = "Salt & *Sea*";
    document.author = "A. \"Q\" *Writer*";
    // The element name and the attributes are the caller's; the attribute text brings its own
    // leading space.
    EXPECT_EQ(HTMLRenderer::titlePage(document, "section", " epub:type=\"titlepage\""),
        "<section class=\"title-page\" epub:type=\"titlepage\">\n<h1>Salt &amp; <em>Sea</em></h1>\n"
        "<p class=\"author\">A. &quot;Q&quot; *Writer*</p>\n</section>\n");
    // Without an author the whole paragraph is left out, so no empty line shows under the title.
    document.author = "";
    EXPECT_EQ(HTMLRenderer::titlePage(document, "header", ""),
        "<header class=\"title-page\">\n<h1>Salt &amp; <em>Sea</em></h1>\n</header>\n");
}

} // namespace
} // namespace vellory
