/*
 * Writes a document as plain text: an optional title page, then every item in reading order, sent
 * by its type to a visitor that adds blocks to one shared buffer. Block texts are parsed for
 * inline marks and only their words are kept, while titles go in as stored.
 */
#include "export/writers/PlainTextRenderer.h"

#include "export/InlineRun.h"
#include "export/writers/internal/DocumentSize.h"
#include "export/writers/internal/TextBlocks.h"

namespace vellory {

namespace {

class PlainTextWriter {
public:
    explicit PlainTextWriter(writers::TextBlocks& blocks)
        : blocks_(blocks)
    {
    }

    void operator()(const ExportDocument::SectionStart& item)
    {
        // An untitled section asks for no block, so it leaves no empty one behind.
        if (!item.title.empty())
            blocks_.next() += item.title;
    }
    void operator()(const ExportDocument::Synopsis& item) { plain(item.text); }
    void operator()(const ExportDocument::Subheading& item) { plain(item.text); }
    void operator()(const ExportDocument::Paragraph& item) { plain(item.text); }
    void operator()(const ExportDocument::Standfirst& item) { plain(item.text); }
    void operator()(const ExportDocument::Quote& item) { quote(item.text); }
    void operator()(const ExportDocument::PullQuote& item) { quote(item.text); }
    void operator()(const ExportDocument::Illustration& item)
    {
        // Marks are removed before the test for emptiness, so a caption of nothing but marks gets
        // the short placeholder.
        const std::string caption = InlineRun::plainText(item.caption);
        if (caption.empty())
            blocks_.next() += "[Illustration]";
        else
            blocks_.nextEnclosed("[Illustration: ", caption, "]");
    }
    void operator()(const ExportDocument::Note& item)
    {
        blocks_.nextEnclosed("[Author note: ", InlineRun::plainText(item.text), "]");
    }
    // Writes nothing, but visiting does not compile without an overload for each kind of item.
    void operator()(const ExportDocument::SectionEnd&) { }
    void operator()(const ExportDocument::SceneBreak&) { blocks_.next() += "* * *"; }

private:
    // Appends the words of each run straight to the block, with no joined string in between.
    void plain(std::string_view text)
    {
        std::string& out = blocks_.next();
        for (const InlineRun& run : InlineRun::parse(text))
            out += run.text;
    }
    // Marks go first; the lines that remain are then set in by four blanks.
    void quote(std::string_view text) { blocks_.nextPrefixedLines(InlineRun::plainText(text), "    "); }
    writers::TextBlocks& blocks_;
};

} // namespace

std::string PlainTextRenderer::render(const ExportDocument& document)
{
    // The sum includes marks that are dropped later and leaves out brackets and indents, so it is
    // an estimate of the output and not its length.
    writers::TextBlocks blocks(writers::textSize(document));
    if (document.titlePage) {
        blocks.next() += document.title;
        if (!document.author.empty())
            blocks.next() += document.author;
    }
    PlainTextWriter writer(blocks);
    for (const ExportDocument::Part& part : document.parts) {
        for (const ExportDocument::Item& item : part.items)
            std::visit(writer, item);
    }
    return std::move(blocks).finish();
}

} // namespace vellory
