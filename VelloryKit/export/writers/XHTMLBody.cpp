/*
 * Turns the items of an export document into XHTML markup, appended piece by piece to a string the
 * caller owns. HTMLRenderer::body numbers the sections of its items first, then passes each item
 * to a writer, whose write method visits the overload for the item's type. Items must arrive in
 * document order, because the section counter moves on at each section start and a section's tag
 * stays open until its end item comes. The title page and the shared style rules are made
 * separately, for callers to place around the body.
 */
#include "export/InlineRun.h"
#include "export/writers/HTMLRenderer.h"
#include "export/writers/internal/Escaping.h"
#include "export/writers/internal/XHTMLBodyWriter.h"
#include "platform/Base64.h"

#include <algorithm>
#include <charconv>

namespace vellory {

namespace {

void appendPlainCaption(std::string& out, std::string_view caption)
{
    // An attribute value cannot hold elements, so the caption goes in as plain text, without the
    // tags appendInlineMarkup would write. Line feeds become spaces: a caption of two lines, A and
    // B, reads "A B".
    std::string alt = InlineRun::plainText(caption);
    std::replace(alt.begin(), alt.end(), '\n', ' ');
    HTMLRenderer::appendEscaped(out, alt);
}

} // namespace

namespace writers {

void appendDecimal(std::string& out, std::int64_t value)
{
    // The longest 64-bit value, the lowest negative one, takes 20 characters with its sign, so the
    // conversion cannot run out of room and its result needs no check.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The output string and the anchors are kept by reference, so both must outlive the writer.
XHTMLBodyWriter::XHTMLBodyWriter(std::string& out, const SectionAnchors& anchors, std::size_t firstSection,
    std::int64_t headingOffset, bool firstSectionBreak, HTMLRenderer::PictureSource pictureSource)
    : out_(out)
    , anchors_(anchors)
    , nextSection_(firstSection)
    , headingOffset_(headingOffset)
    , firstSectionBreak_(firstSectionBreak)
    , pictureSource_(pictureSource)
{
}

void XHTMLBodyWriter::write(const ExportDocument::Item& item)
{
    std::visit(*this, item);
    // Set after the visit, so the first item still sees false. Any kind of item sets it, not just
    // a section.
    notFirst_ = true;
}

void XHTMLBodyWriter::heading(std::int64_t level, std::string_view text)
{
    // Level 2 with an offset of 1 gives h3, while level 6 with the same offset stays at h6, the
    // deepest heading HTML has.
    const std::int64_t n = std::clamp<std::int64_t>(level + headingOffset_, 1, 6);
    out_ += "<h";
    appendDecimal(out_, n);
    out_ += '>';
    HTMLRenderer::appendInlineMarkup(out_, text);
    out_ += "</h";
    appendDecimal(out_, n);
    out_ += ">\n";
}

// The class name is written unescaped, so it must be a plain literal, as the callers here pass.
void XHTMLBodyWriter::paragraph(std::string_view className, std::string_view text)
{
    out_ += "<p class=\"";
    out_ += className;
    out_ += "\">";
    HTMLRenderer::appendInlineMarkup(out_, text);
    out_ += "</p>\n";
}

void XHTMLBodyWriter::operator()(const ExportDocument::SectionStart& item)
{
    out_ += "<section id=\"";
    // The counter advances for untitled sections too; skipping one would give every later section
    // its neighbour's id.
    HTMLRenderer::appendEscaped(out_, anchors_[nextSection_++]);
    out_ += "\" class=\"";
    out_ += rawValue(item.kind);
    // A section that is the very first item gets its page break only if firstSectionBreak_ asks
    // for it; later ones need just newPage.
    if (item.newPage && (firstSectionBreak_ || notFirst_))
        out_ += " new-page";
    out_ += "\">\n";
    if (!item.title.empty())
        heading(item.level, item.title);
}

void XHTMLBodyWriter::operator()(const ExportDocument::Synopsis& item)
{
    paragraph("synopsis", item.text);
}

void XHTMLBodyWriter::operator()(const ExportDocument::Subheading& item)
{
    heading(item.level, item.text);
}

void XHTMLBodyWriter::operator()(const ExportDocument::Paragraph& item)
{
    out_ += "<p>";
    HTMLRenderer::appendInlineMarkup(out_, item.text);
    out_ += "</p>\n";
}

void XHTMLBodyWriter::operator()(const ExportDocument::Standfirst& item)
{
    paragraph("standfirst", item.text);
}

void XHTMLBodyWriter::operator()(const ExportDocument::Quote& item)
{
    out_ += "<blockquote>\n";
    // Each line becomes a paragraph and blank lines vanish, so "a", an empty line and "b" give two
    // paragraphs.
    forEachQuoteLine(item.text, [&](std::string_view line) {
        out_ += "<p>";
        HTMLRenderer::appendInlineMarkup(out_, line);
        out_ += "</p>\n";
    });
    out_ += "</blockquote>\n";
}

void XHTMLBodyWriter::operator()(const ExportDocument::PullQuote& item)
{
    out_ += "<aside class=\"pull-quote\"><p>";
    HTMLRenderer::appendInlineMarkup(out_, item.text);
    out_ += "</p></aside>\n";
}

void XHTMLBodyWriter::picture(const ExportDocument::Picture& picture, std::string_view caption)
{
    out_ += "<figure class=\"picture\"><img src=\"";
    if (pictureSource_ == HTMLRenderer::PictureSource::embedded) {
        out_ += "data:";
        HTMLRenderer::appendEscaped(out_, picture.mimeType);
        out_ += ";base64,";
        appendBase64(out_, {reinterpret_cast<const char*>(picture.bytes().data()), picture.bytes().size()});
    } else {
        out_ += "images/";
        // The name must match the file the caller stores under images/, or the link leads nowhere.
        HTMLRenderer::appendEscaped(out_, picture.name);
    }
    out_ += "\" alt=\"";
    appendPlainCaption(out_, caption);
    out_ += "\" width=\"";
    appendDecimal(out_, picture.width);
    out_ += "\" height=\"";
    appendDecimal(out_, picture.height);
    out_ += "\"/></figure>\n";
}

void XHTMLBodyWriter::operator()(const ExportDocument::Illustration& item)
{
    if (item.picture) {
        picture(*item.picture, item.caption);
        return;
    }
    // Without a picture a placeholder stands in: "[Illustration: Map]" for the caption Map,
    // "[Illustration]" for none.
    out_ += "<p class=\"illustration\">[Illustration";
    if (!item.caption.empty()) {
        out_ += ": ";
        HTMLRenderer::appendInlineMarkup(out_, item.caption);
    }
    out_ += "]</p>\n";
}

void XHTMLBodyWriter::operator()(const ExportDocument::Note& item)
{
    out_ += "<p class=\"note\">[Author note: ";
    HTMLRenderer::appendInlineMarkup(out_, item.text);
    out_ += "]</p>\n";
}

void XHTMLBodyWriter::operator()(const ExportDocument::SectionEnd&)
{
    // Nothing counts open sections, so balanced tags depend on the items pairing each start with
    // an end.
    out_ += "</section>\n";
}

void XHTMLBodyWriter::operator()(const ExportDocument::SceneBreak&)
{
    out_ += "<p class=\"scene-break\">* * *</p>\n";
}

} // namespace writers

void HTMLRenderer::appendInlineMarkup(std::string& out, std::string_view text)
{
    // Tags open and close within each run, em inside strong, so they nest properly even where bold
    // and italic overlap in the text.
    for (const InlineRun& run : InlineRun::parse(text)) {
        if (run.bold)
            out += "<strong>";
        if (run.italic)
            out += "<em>";
        writers::appendEscaped(out, run.text, "<br/>");
        if (run.italic)
            out += "</em>";
        if (run.bold)
            out += "</strong>";
    }
}

std::string HTMLRenderer::inlineMarkup(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendInlineMarkup(out, text);
    return out;
}

void HTMLRenderer::appendTitlePage(std::string& out, const ExportDocument& document, std::string_view element,
    std::string_view extraAttributes)
{
    out += '<';
    out += element;
    out += " class=\"title-page\"";
    // Written as it is, so it must begin with a space and already be escaped.
    out += extraAttributes;
    out += ">\n<h1>";
    appendInlineMarkup(out, document.title);
    out += "</h1>\n";
    if (!document.author.empty()) {
        out += "<p class=\"author\">";
        appendEscaped(out, document.author);
        out += "</p>\n";
    }
    out += "</";
    out += element;
    out += ">\n";
}

std::string HTMLRenderer::titlePage(
    const ExportDocument& document, std::string_view element, std::string_view extraAttributes)
{
    std::string out;
    appendTitlePage(out, document, element, extraAttributes);
    return out;
}

std::string_view HTMLRenderer::sharedStyleRules()
{
    return "h1, h2, h3, h4, h5, h6 { line-height: 1.2; margin: 2em 0 0.8em; }\n"
           "p { margin: 0 0 0.9em; }\n"
           "blockquote { margin: 1.2em 2em; }\n"
           ".title-page { text-align: center; }\n"
           ".title-page h1 { font-size: 2.4em; margin: 0 0 0.5em; }\n"
           ".title-page .author { font-size: 1.2em; }\n"
           ".scene-break { text-align: center; margin: 1.6em 0; }\n"
           ".synopsis { font-style: italic; }\n"
           ".standfirst { font-size: 1.2em; line-height: 1.4; }\n"
           ".pull-quote { font-size: 1.35em; font-style: italic; text-align: center; margin: 1.4em 1.5em; }\n"
           ".illustration { text-align: center; font-style: italic; border: 1px dashed; padding: 1em; "
           "margin: 1.2em 0; }\n"
           ".picture { text-align: center; margin: 1.4em 0; page-break-inside: avoid; break-inside: avoid; "
           "}\n"
           ".picture img { max-width: 100%; height: auto; }\n"
           ".note { font-style: italic; font-size: 0.9em; border-left: 3px solid; padding-left: 0.8em; }\n"
           ".new-page { page-break-before: always; break-before: page; }\n";
}

std::string HTMLRenderer::body(std::span<const ExportDocument::Item> items, std::int64_t headingOffset,
    bool firstSectionBreak, PictureSource pictureSource)
{
    std::string out;
    // Built from the same items the writer walks, so counting from 0 matches. The ids are unique
    // within these items only.
    const writers::SectionAnchors anchors(items);
    writers::XHTMLBodyWriter writer(out, anchors, 0, headingOffset, firstSectionBreak, pictureSource);
    for (const ExportDocument::Item& item : items)
        writer.write(item);
    return out;
}

} // namespace vellory
