/*
 * Hand-made documents are passed to the Markdown and plain text writers, and the complete output
 * is compared, down to the last line break. Most cases hold a single item, which shows its form
 * without neighbours; a longer sequence then shows how items are separated. The last test covers
 * Markdown picture links, which are written only when a folder name is given.
 */
#include "export/writers/MarkdownRenderer.h"
#include "export/writers/PlainTextRenderer.h"
#include "export/writers/WriterFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace vellory {
namespace {

using Document = ExportDocument;

// The data is a valid but empty buffer, since these writers use no more than the picture's name.
Document::Picture picture(std::string name)
{
    return {std::move(name), std::make_shared<const std::vector<std::uint8_t>>(), "image/png", 10, 10};
}

TEST(TextWriters, titlePageAndEmptyDocuments)
{
    Document document = testing::documentOf({}, true);
    EXPECT_EQ(MarkdownRenderer::render(document), "# Book\n");
    EXPECT_EQ(PlainTextRenderer::render(document), "Book\n");
    document.title = "**Bold** title";
    document.author = "Ada *Quill*";
    EXPECT_EQ(MarkdownRenderer::render(document), "# **Bold** title\n\nAda *Quill*\n");
    EXPECT_EQ(PlainTextRenderer::render(document), "**Bold** title\n\nAda *Quill*\n");
    // The title and author are still set, but without a title page neither is written; an empty
    // document is one line break.
    document.titlePage = false;
    EXPECT_EQ(MarkdownRenderer::render(document), "\n");
    EXPECT_EQ(PlainTextRenderer::render(document), "\n");
}

TEST(TextWriters, eachItemKindInMarkdownAndPlainText)
{
    // Headings get one mark more than their level, up to the six that Markdown knows: level 1
    // gives two, level 5 six, and level 9 still six. A quote's prefix is repeated on its blank
    // line, which keeps both paragraphs in one quote.
    const struct {
        Document::Item item;
        const char* markdown;
        const char* plain;
    } cases[] = {
        {Document::SectionStart {"s", 1, "*One*", SectionKind::chapter, true}, "## *One*\n", "*One*\n"},
        {Document::SectionStart {"s", 5, "Five", SectionKind::scene, false}, "###### Five\n", "Five\n"},
        {Document::SectionStart {"s", 9, "Nine", SectionKind::scene, false}, "###### Nine\n", "Nine\n"},
        {Document::SectionStart {"s", 1, "", SectionKind::page, false}, "\n", "\n"},
        {Document::SectionEnd {}, "\n", "\n"},
        {Document::Synopsis {"The *keeper* wakes."}, "*The *keeper* wakes.*\n", "The keeper wakes.\n"},
        {Document::Subheading {4, "Morning"}, "**Morning**\n", "Morning\n"},
        {Document::Paragraph {"She **ran**."}, "She **ran**.\n", "She ran.\n"},
        {Document::Standfirst {"In *which*"}, "In *which*\n", "In which\n"},
        {Document::Quote {"a\n\nb"}, "> a\n> \n> b\n", "    a\n    \n    b\n"},
        {Document::PullQuote {"*Light*"}, "> *Light*\n", "    Light\n"},
        {Document::Illustration {"A [big] cat", picture("picture-001.png")},
            "*[Illustration: A [big] cat]*\n", "[Illustration: A [big] cat]\n"},
        {Document::Illustration {"", std::nullopt}, "*[Illustration]*\n", "[Illustration]\n"},
        {Document::Illustration {"*soft*", std::nullopt}, "*[Illustration: *soft*]*\n",
            "[Illustration: soft]\n"},
        {Document::Note {"*later*"}, "*[Author note: *later*]*\n", "[Author note: later]\n"},
        {Document::SceneBreak {}, "* * *\n", "* * *\n"},
    };
    // No folder is passed to the Markdown writer, so an illustration with a picture gets the same
    // kind of label as one without.
    for (const auto& c : cases) {
        const Document document = testing::documentOf({c.item});
        EXPECT_EQ(MarkdownRenderer::render(document), c.markdown) << c.markdown;
        EXPECT_EQ(PlainTextRenderer::render(document), c.plain) << c.plain;
    }
}

TEST(TextWriters, blocksAreSeparatedByOneBlankLine)
{
    // The untitled scene and the two section ends produce no text, and they must not add blank
    // lines of their own either.
    const Document document = testing::documentOf({
        Document::SectionStart {"s", 1, "One", SectionKind::chapter, false},
        Document::Paragraph {"First."},
        Document::SectionStart {"t", 2, "", SectionKind::scene, false},
        Document::Paragraph {"Second."},
        Document::SectionEnd {},
        Document::SectionEnd {},
    });
    EXPECT_EQ(MarkdownRenderer::render(document), "## One\n\nFirst.\n\nSecond.\n");
    EXPECT_EQ(PlainTextRenderer::render(document), "One\n\nFirst.\n\nSecond.\n");
}

TEST(MarkdownPictureLinks, linkIntoTheFolderWithEscapedAltTextAndPath)
{
    // Brackets and backslashes in the caption are escaped, emphasis marks are dropped, and a line
    // break becomes a space. The path stands in angle brackets, so its spaces may stay, but angle
    // brackets within it must be percent-encoded.
    const struct {
        const char* caption;
        const char* folder;
        const char* markdown;
    } cases[] = {
        {"A [big] cat", "Book images", "![A \\[big\\] cat](<Book images/picture-001.png>)\n"},
        {"A *soft*\ncat", "Book images", "![A soft cat](<Book images/picture-001.png>)\n"},
        {"Back\\slash\\", "Book images", "![Back\\\\slash\\\\](<Book images/picture-001.png>)\n"},
        {"", "<odd> name", "![](<%3Codd%3E name/picture-001.png>)\n"},
    };
    for (const auto& c : cases) {
        const Document document
            = testing::documentOf({Document::Illustration {c.caption, picture("picture-001.png")}});
        EXPECT_EQ(MarkdownRenderer::render(document, std::string_view(c.folder)), c.markdown);
    }
}

} // namespace
} // namespace vellory
