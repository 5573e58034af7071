/*
 * Writes a document as Markdown: an optional title page, then each item in reading order, sent by
 * its type to a visitor that adds blocks to one shared buffer. Texts go in with their marks
 * untouched, and only picture links are escaped. The buffer is finished once, after the last item.
 */
#include "export/writers/MarkdownRenderer.h"

#include "export/InlineRun.h"
#include "export/writers/internal/DocumentSize.h"
#include "export/writers/internal/TextBlocks.h"

#include <algorithm>

namespace vellory {

namespace {

// Visiting compiles only if every kind of item has an overload, so a new kind needs one here even
// when it writes nothing, as the end of a section does.
class MarkdownWriter {
public:
    // Keeps a reference to the blocks and a view of the folder name, so both must outlive the
    // writer.
    MarkdownWriter(writers::TextBlocks& blocks, std::optional<std::string_view> pictureFolder)
        : blocks_(blocks)
        , pictureFolder_(pictureFolder)
    {
    }

    void operator()(const ExportDocument::SectionStart& item)
    {
        // Leaves before asking for a block, so that an untitled section adds none.
        if (item.title.empty())
            return;
        std::string& out = blocks_.next();
        // Levels move down by one, which leaves the single hash sign to the title page. Level 1
        // gets two signs, and level 5 and deeper get six, the most Markdown knows.
        out.append(static_cast<std::size_t>(std::clamp<std::int64_t>(item.level + 1, 1, 6)), '#');
        out += ' ';
        out += item.title;
    }
    void operator()(const ExportDocument::Synopsis& item) { blocks_.nextEnclosed("*", item.text, "*"); }
    void operator()(const ExportDocument::Subheading& item) { blocks_.nextEnclosed("**", item.text, "**"); }
    void operator()(const ExportDocument::Paragraph& item) { blocks_.next() += item.text; }
    void operator()(const ExportDocument::Standfirst& item) { blocks_.next() += item.text; }
    void operator()(const ExportDocument::Quote& item) { blocks_.nextPrefixedLines(item.text, "> "); }
    void operator()(const ExportDocument::PullQuote& item) { blocks_.nextPrefixedLines(item.text, "> "); }
    void operator()(const ExportDocument::Illustration& item)
    {
        // A link needs both a picture and a folder. If either is absent the placeholder stands in,
        // with the caption when there is one.
        if (item.picture && pictureFolder_)
            pictureLink(item.caption, item.picture->name);
        else if (item.caption.empty())
            blocks_.next() += "*[Illustration]*";
        else
            blocks_.nextEnclosed("*[Illustration: ", item.caption, "]*");
    }
    void operator()(const ExportDocument::Note& item)
    {
        blocks_.nextEnclosed("*[Author note: ", item.text, "]*");
    }
    void operator()(const ExportDocument::SectionEnd&) { }
    void operator()(const ExportDocument::SceneBreak&) { blocks_.next() += "* * *"; }

private:
    // The alt text is the caption's plain words on one line. Brackets are escaped so they cannot
    // end the alt text early, and so are backslashes, which would otherwise escape the closing
    // bracket of a caption ending in one and leave no picture at all.
    void pictureLink(std::string_view caption, std::string_view name)
    {
        std::string& out = blocks_.next();
        out += "![";
        // A caption of Map [1] comes out as Map \[1\].
        for (const char c : InlineRun::plainText(caption)) {
            if (c == '\n') {
                out += ' ';
                continue;
            }
            if (c == '[' || c == ']' || c == '\\')
                out += '\\';
            out += c;
        }
        // Markdown lets a target in angle brackets contain blanks and parentheses, so the path
        // needs no encoding for those.
        out += "](<";
        appendPath(out, *pictureFolder_);
        out += '/';
        appendPath(out, name);
        out += ">)";
    }

    // Percent-encodes just the angle brackets, which would break the bracketed target: a<b.png
    // becomes a%3Cb.png.
    static void appendPath(std::string& out, std::string_view path)
    {
        for (const char c : path) {
            if (c == '<')
                out += "%3C";
            else if (c == '>')
                out += "%3E";
            else
                out += c;
        }
    }

    writers::TextBlocks& blocks_;
    std::optional<std::string_view> pictureFolder_;
};

} // namespace

std::string MarkdownRenderer::render(
    const ExportDocument& document, std::optional<std::string_view> pictureFolder)
{
    writers::TextBlocks blocks(writers::textSize(document));
    if (document.titlePage) {
        blocks.next() += "# " + document.title;
        if (!document.author.empty())
            blocks.next() += document.author;
    }
    MarkdownWriter writer(blocks, pictureFolder);
    for (const ExportDocument::Part& part : document.parts) {
        for (const ExportDocument::Item& item : part.items)
            std::visit(writer, item);
    }
    // Finishing takes the buffer as an rvalue, so nothing may be added to it afterwards.
    return std::move(blocks).finish();
}

} // namespace vellory
