/*
 * Builds a .docx by writing each XML part into a string and handing the parts, with the picture
 * bytes, to a ZIP writer. The parts refer to one another by relationship id, part path and style
 * name, so a change to one of these has to be made at both ends. The choice between header, footer
 * and neither follows from the options alone and decides the content types, relationships, ZIP
 * entries and section properties alike. The body is written in one pass by a visitor that carries
 * a pending page break, the kind of the previous item and a drawing count from item to item.
 * Lengths stay in points until they are written, then become twips or EMU.
 */
#include "export/writers/DOCXRenderer.h"

#include "export/ExportPageSetup.h"
#include "export/InlineRun.h"
#include "export/writers/HTMLRenderer.h"
#include "export/writers/ZipWriter.h"
#include "export/writers/internal/DocumentSize.h"
#include "export/writers/internal/Escaping.h"
#include "export/writers/internal/ExportDate.h"
#include "export/writers/internal/XHTMLBodyWriter.h"
#include "model/records/PageSetupRules.h"
#include "model/records/TrimSizeText.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

using HTMLRenderer::appendEscaped;
using writers::appendDecimal;

// An XML declaration may stand only at the very start of a part, so each builder puts this into
// its string before anything else.
constexpr std::string_view xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view relationshipsNamespace
    = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view relationshipTypes
    = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view wordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view pictureNamespace = "http://schemas.openxmlformats.org/drawingml/2006/picture";

// A complex field: begin, the PAGE instruction, a separator, a stored result and end, each in a
// run of its own. The stored 1 is a placeholder that a word processor replaces with the real
// number when it lays out the page.
constexpr std::string_view pageNumberField
    = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> PAGE "
      "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r><w:r>"
      "<w:fldChar w:fldCharType=\"end\"/></w:r>";

// A twip is a twentieth of a point, so a 72 point inch gives 1440. Rounding to the nearest keeps
// sizes converted from millimetres from always falling short.
std::int64_t twips(double points)
{
    return std::llround(points * 20);
}

// Drawing sizes are in English Metric Units, 12700 to the point, so 72 points give 914400.
std::int64_t emu(double points)
{
    return std::llround(points * 12700);
}

double pointsOfMillimetres(double mm)
{
    return mm / 25.4 * 72;
}

enum class PageFurniture { none, header, footer };

// The running header wins when both options are set, because header() then adds the page number
// itself. A footer is therefore used for page numbers alone, and a document never gets both parts.
PageFurniture furniture(const ExportOptions& options)
{
    if (options.runningHeader)
        return PageFurniture::header;
    return options.pageNumbers ? PageFurniture::footer : PageFurniture::none;
}

// A package must give a content type for each part, by extension or by name. Pictures rely on the
// png, jpg and gif defaults, so a picture name with another extension would have no type. The
// header or footer is declared only when render() also stores it.
std::string contentTypes(PageFurniture furniture)
{
    std::string out(xmlDeclaration);
    out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
           "<Default Extension=\"png\" ContentType=\"image/png\"/>\n"
           "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>\n"
           "<Default Extension=\"gif\" ContentType=\"image/gif\"/>\n"
           "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>\n"
           "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>\n";
    if (furniture == PageFurniture::footer)
        out += "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>\n";
    if (furniture == PageFurniture::header)
        out += "<Override PartName=\"/word/header1.xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>\n";
    out += "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/"
           "vnd.openxmlformats-package.core-properties+xml\"/>\n"
           "</Types>";
    return out;
}

// A reader starts from these relationships and finds the main document by the relationship type,
// not by its path. Targets here are relative to the package root, while those in
// documentRelationships() are relative to word/.
std::string packageRelationships()
{
    std::string out(xmlDeclaration);
    out += "<Relationships xmlns=\"" + std::string(relationshipsNamespace) + "\">\n";
    out += "<Relationship Id=\"rId1\" Type=\"" + std::string(relationshipTypes)
        + "officeDocument\" Target=\"word/document.xml\"/>\n";
    out += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
           "metadata/core-properties\" Target=\"docProps/core.xml\"/>\n";
    out += "</Relationships>";
    return out;
}

std::string documentRelationships(const ExportDocument& document, PageFurniture furniture)
{
    std::string out(xmlDeclaration);
    out += "<Relationships xmlns=\"" + std::string(relationshipsNamespace) + "\">\n";
    out += "<Relationship Id=\"rId1\" Type=\"" + std::string(relationshipTypes)
        + "styles\" Target=\"styles.xml\"/>\n";
    if (furniture == PageFurniture::footer)
        out += "<Relationship Id=\"rIdFooter\" Type=\"" + std::string(relationshipTypes)
            + "footer\" Target=\"footer1.xml\"/>\n";
    if (furniture == PageFurniture::header)
        out += "<Relationship Id=\"rIdHeader\" Type=\"" + std::string(relationshipTypes)
            + "header\" Target=\"header1.xml\"/>\n";
    // Picture i gets id i + 2, since rId1 is the style sheet: the first picture is rId2, the
    // second rId3. BodyWriter::drawing() works out the same number from the picture's index, so
    // the offset and the order of document.pictures must agree in both places.
    for (std::size_t i = 0; i < document.pictures.size(); ++i) {
        out += "<Relationship Id=\"rId";
        appendDecimal(out, static_cast<std::int64_t>(i + 2));
        out += "\" Type=\"" + std::string(relationshipTypes) + "image\" Target=\"media/";
        appendEscaped(out, document.pictures[i].name);
        out += "\"/>\n";
    }
    out += "</Relationships>";
    return out;
}

// Writes the running head in one paragraph, followed by " / " and the page field when page numbers
// are on. The spaces around the slash survive only because of xml:space="preserve".
std::string header(const ExportDocument& document, const ExportOptions& options)
{
    std::string out(xmlDeclaration);
    out += "<w:hdr xmlns:w=\"" + std::string(wordNamespace)
        + "\">\n<w:p><w:pPr><w:pStyle w:val=\"Header\"/></w:pPr><w:r><w:t xml:space=\"preserve\">";
    appendEscaped(out, document.runningHead());
    out += "</w:t></w:r>";
    if (options.pageNumbers) {
        out += "<w:r><w:t xml:space=\"preserve\"> / </w:t></w:r>";
        out += pageNumberField;
    }
    out += "</w:p>\n</w:hdr>";
    return out;
}

std::string footer()
{
    std::string out(xmlDeclaration);
    out += "<w:ftr xmlns:w=\"" + std::string(wordNamespace)
        + "\">\n<w:p><w:pPr><w:pStyle w:val=\"Footer\"/></w:pPr>" + std::string(pageNumberField)
        + "</w:p>\n</w:ftr>";
    return out;
}

// One stamp serves as both creation and modification time. It comes from the date passed in and
// not from the clock, so the same input gives the same properties.
std::string coreProperties(const ExportDocument& document, Instant date)
{
    const std::string stamp = writers::ExportDate::of(date).isoText();
    std::string out(xmlDeclaration);
    out += "<cp:coreProperties "
           "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n<dc:title>";
    appendEscaped(out, InlineRun::plainText(document.title));
    out += "</dc:title>\n<dc:creator>";
    appendEscaped(out, document.author);
    out += "</dc:creator>\n<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + stamp
        + "</dcterms:created>\n<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + stamp
        + "</dcterms:modified>\n</cp:coreProperties>";
    return out;
}

// The page in points: its size, margins and the room a picture may take.
struct PageGeometry {
    double width;
    double height;
    double top;
    double bottom;
    double inside;
    double outside;

    explicit PageGeometry(const PageSetup& page)
    {
        const Dimensions size = points(page.trim);
        width = size.width;
        height = size.height;
        top = pointsOfMillimetres(page.margins.top);
        bottom = pointsOfMillimetres(page.margins.bottom);
        inside = pointsOfMillimetres(page.margins.inside);
        outside = pointsOfMillimetres(page.margins.outside);
    }

    double textWidth() const { return width - inside - outside; }
    // A picture may fill at most three quarters of the height between the margins: on a 792 point
    // page with 72 point margins, 648 * 0.75 = 486 points.
    double pictureHeightLimit() const { return (height - top - bottom) * 0.75; }
};

// Appends body markup straight to the caller's string, one item at a time and in reading order. It
// keeps references to the string, document and page geometry, so all three must outlive it.
class BodyWriter {
public:
    BodyWriter(std::string& out, const ExportDocument& document, const ExportOptions& options,
        const PageGeometry& page)
        : out_(out)
        , document_(document)
        , indented_(options.paragraphStyle == ExportParagraphStyle::indented)
        , page_(page)
    {
    }

    void write(const ExportDocument::Item& item)
    {
        // The visit comes first so that the paragraph handler still sees what the previous item
        // was; updating the flag earlier would indent every paragraph. Items that write nothing,
        // such as SectionEnd, also clear the flag, so the paragraph after them starts without an
        // indent.
        std::visit(*this, item);
        previousWasParagraph_ = std::holds_alternative<ExportDocument::Paragraph>(item);
    }

    // Must run before the first item. It doesn't go through write(), so the flag for a previous
    // paragraph stays false and the opening body paragraph isn't indented.
    void titlePage()
    {
        paragraph("Title", document_.title);
        if (!document_.author.empty())
            paragraph("Subtitle", document_.author);
        pendingBreak_ = true;
    }

    void operator()(const ExportDocument::SectionStart& item)
    {
        // The break is only noted here and is carried by the next paragraph that gets opened. A
        // title page followed by a section on a new page thus asks twice but gets one break, with
        // no blank page between. An untitled section still passes its break on.
        if (item.newPage)
            pendingBreak_ = true;
        if (!item.title.empty())
            heading(item.level, item.title);
    }
    void operator()(const ExportDocument::Synopsis& item) { paragraph("Synopsis", item.text); }
    void operator()(const ExportDocument::Subheading& item) { heading(item.level, item.text); }
    void operator()(const ExportDocument::Paragraph& item)
    {
        // In the indented style, the first of a run of paragraphs keeps the default style and
        // those after it get BodyIndent. After a heading, three paragraphs come out as plain,
        // BodyIndent, BodyIndent.
        paragraph(indented_ && previousWasParagraph_ ? "BodyIndent" : "", item.text);
    }
    void operator()(const ExportDocument::Standfirst& item) { paragraph("Standfirst", item.text); }
    void operator()(const ExportDocument::Quote& item)
    {
        // Each line of the quote becomes a paragraph of its own in the Quote style.
        writers::forEachQuoteLine(item.text, [&](std::string_view line) { paragraph("Quote", line); });
    }
    void operator()(const ExportDocument::PullQuote& item) { paragraph("PullQuote", item.text); }
    void operator()(const ExportDocument::Illustration& item)
    {
        if (item.picture) {
            // Names are unique in a document, so the name finds the one candidate to compare.
            const auto found = std::find_if(document_.pictures.begin(), document_.pictures.end(),
                [&](const ExportDocument::Picture& picture) { return picture.name == item.picture->name; });
            // The whole picture is compared as well as the name, since only a picture listed in
            // the document has a relationship to point at. An item whose picture isn't listed, or
            // differs from the listed one, falls through to the bracketed text.
            if (found != document_.pictures.end() && *found == *item.picture) {
                drawing(*found, static_cast<std::size_t>(found - document_.pictures.begin()), item.caption);
                return;
            }
        }
        paragraph(
            "Illustration", item.caption.empty() ? "[Illustration]" : "[Illustration: " + item.caption + "]");
    }
    void operator()(const ExportDocument::Note& item)
    {
        paragraph("AuthorNote", "[Author note: " + item.text + "]");
    }
    void operator()(const ExportDocument::SectionEnd&) { }
    // The text is parsed for inline markup like any other, so the asterisks are escaped to come
    // out as characters and not as emphasis.
    void operator()(const ExportDocument::SceneBreak&) { paragraph("SceneBreak", "\\* \\* \\*"); }

private:
    void heading(std::int64_t level, std::string_view text)
    {
        // Only Heading1 to Heading6 exist in the style sheet, so level 0 becomes Heading1 and
        // level 9 becomes Heading6.
        const std::string style = "Heading" + std::to_string(std::clamp<std::int64_t>(level, 1, 6));
        paragraph(style, text);
    }

    // Starts a paragraph and leaves it open; the caller must append the closing tag. An empty
    // style writes no style element, which leaves the paragraph in the default Normal style.
    void open(std::string_view style)
    {
        out_ += "<w:p>";
        if (!style.empty() || pendingBreak_) {
            out_ += "<w:pPr>";
            if (!style.empty()) {
                out_ += "<w:pStyle w:val=\"";
                out_ += style;
                out_ += "\"/>";
            }
            // The schema wants the style before the page break within w:pPr. Clearing the flag
            // afterwards keeps the break from repeating on later paragraphs.
            if (pendingBreak_)
                out_ += "<w:pageBreakBefore/>";
            out_ += "</w:pPr>";
            pendingBreak_ = false;
        }
    }

    void paragraph(std::string_view style, std::string_view text)
    {
        open(style);
        for (const InlineRun& run : InlineRun::parse(text))
            this->run(run);
        out_ += "</w:p>\n";
    }

    void run(const InlineRun& run)
    {
        out_ += "<w:r>";
        // Run properties have to precede the text within a run, and are left out altogether for
        // plain text.
        if (run.bold || run.italic) {
            out_ += "<w:rPr>";
            if (run.bold)
                out_ += "<w:b/>";
            if (run.italic)
                out_ += "<w:i/>";
            out_ += "</w:rPr>";
        }
        out_ += "<w:t xml:space=\"preserve\">";
        // The last argument closes the text element, adds a break and opens a new text element,
        // because w:br must stand beside w:t and not inside it. The new element needs xml:space
        // again to keep its own leading and trailing spaces.
        writers::appendEscaped(out_, run.text, "</w:t><w:br/><w:t xml:space=\"preserve\">");
        out_ += "</w:t></w:r>";
    }

    // Every drawing gets an id of its own, counted through the body, while pictures shown twice
    // share one relationship: word processors refuse a document whose drawings repeat an id.
    void drawing(const ExportDocument::Picture& picture, std::size_t index, std::string_view caption)
    {
        // The natural size is half a point for each unit of the picture's width and height. Scale
        // starts at 1 and can only shrink, so small pictures aren't enlarged, and one scale for
        // both sides keeps the proportions. With a text width of 432 points, a width of 1000 gives
        // 500 points and a scale of 0.864, if the height limit doesn't lower it further. The
        // checks for zero avoid a division by zero.
        const double naturalWidth = static_cast<double>(picture.width) * 0.5;
        const double naturalHeight = static_cast<double>(picture.height) * 0.5;
        double scale = 1;
        if (naturalWidth > 0)
            scale = std::min(scale, page_.textWidth() / naturalWidth);
        if (naturalHeight > 0)
            scale = std::min(scale, page_.pictureHeightLimit() / naturalHeight);
        // The same extent goes into the inline frame and into the picture's own transform, so the
        // two sizes can't drift apart.
        std::string extent = "cx=\"";
        appendDecimal(extent, emu(naturalWidth * scale));
        extent += "\" cy=\"";
        appendDecimal(extent, emu(naturalHeight * scale));
        extent += '"';
        const std::int64_t k = ++drawings_;

        open("Picture");
        out_ += "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent "
            + extent + "/><wp:docPr id=\"";
        appendDecimal(out_, k);
        out_ += "\" name=\"Picture ";
        appendDecimal(out_, k);
        out_ += "\" descr=\"";
        std::string alt = InlineRun::plainText(caption);
        // The caption is used only as alternative text here, in an attribute, where a line break
        // wouldn't survive XML attribute normalisation as such.
        std::replace(alt.begin(), alt.end(), '\n', ' ');
        appendEscaped(out_, alt);
        out_ += "\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
                "<a:graphic><a:graphicData uri=\"";
        out_ += pictureNamespace;
        out_ += "\"><pic:pic><pic:nvPicPr><pic:cNvPr id=\"";
        appendDecimal(out_, k);
        out_ += "\" name=\"";
        appendEscaped(out_, picture.name);
        out_ += "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rId";
        // Must match the id that documentRelationships() gave this picture. It depends on the
        // index in the document, not on the drawing count, so a repeated picture points at the
        // same media file.
        appendDecimal(out_, static_cast<std::int64_t>(index + 2));
        out_ += "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" "
                "y=\"0\"/>"
                "<a:ext "
            + extent
            + "/></a:xfrm><a:prstGeom "
              "prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
              "</a:graphic></wp:inline></w:drawing></w:r></w:p>\n";
    }

    std::string& out_;
    const ExportDocument& document_;
    const bool indented_;
    const PageGeometry& page_;
    bool pendingBreak_ = false;
    bool previousWasParagraph_ = false;
    std::int64_t drawings_ = 0;
};

// Writes the section's page setup but leaves w:sectPr open for document() to close. The schema
// fixes the order of the children: header or footer reference, page size, margins, page numbering,
// title page.
void appendSectionProperties(
    std::string& out, const ExportDocument& document, const ExportOptions& options, const PageGeometry& page)
{
    const PageFurniture kind = furniture(options);
    out += "<w:sectPr>";
    if (kind == PageFurniture::header)
        out += "<w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>";
    if (kind == PageFurniture::footer)
        out += "<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>";
    const std::int64_t bottom = twips(page.bottom);
    const auto attribute = [&out](std::string_view name, std::int64_t value) {
        out += name;
        out += "=\"";
        appendDecimal(out, value);
        out += '"';
    };
    out += "<w:pgSz";
    attribute(" w:w", twips(page.width));
    attribute(" w:h", twips(page.height));
    out += "/><w:pgMar";
    attribute(" w:top", twips(page.top));
    // The outside margin is written as the right one and the inside margin as the left one.
    attribute(" w:right", twips(page.outside));
    attribute(" w:bottom", bottom);
    attribute(" w:left", twips(page.inside));
    out += " w:header=\"708\"";
    // The footer sits halfway into the bottom margin, within 200 to 708 twips. A margin of 1000
    // twips gives 500, one of 1440 is cut from 720 to 708, and one of 360 is raised from 180 to
    // 200.
    attribute(" w:footer", std::clamp<std::int64_t>(bottom / 2, 200, 708));
    out += " w:gutter=\"0\"/>";
    // With w:titlePg the first page uses a first-page header or footer, and as none is defined it
    // stays blank. Numbering from 0 makes the page after a one-page title page number 1.
    if (document.titlePage && (options.runningHeader || options.pageNumbers))
        out += "<w:pgNumType w:start=\"0\"/><w:titlePg/>";
}

} // namespace

std::string DOCXRenderer::document(
    const ExportDocument& document, const ExportOptions& options, const PageSetup& pageSetup)
{
    const PageGeometry page(pageSetup);
    std::string out;
    // WordprocessingML wraps each paragraph in about 80 bytes of markup.
    out.reserve(writers::textSize(document) * 13 / 10 + 4096);
    out += xmlDeclaration;
    out += "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
           "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">\n<w:body>\n";
    BodyWriter body(out, document, options, page);
    // The title page leaves a break pending, so whatever paragraph comes next starts on a new
    // page.
    if (document.titlePage)
        body.titlePage();
    for (const ExportDocument::Part& part : document.parts) {
        for (const ExportDocument::Item& item : part.items)
            body.write(item);
    }
    appendSectionProperties(out, document, options, page);
    out += "</w:sectPr>\n</w:body>\n</w:document>";
    return out;
}

std::string DOCXRenderer::render(const ExportDocument& document, const ExportOptions& options,
    const std::optional<PageSetup>& pageSetup, Instant date)
{
    const PageSetup page = normalized(pageSetup ? *pageSetup : pageSetupFromExportOptions(options));
    // Worked out once for the parts and entries below. The body derives the same value again from
    // the same options, so its references match the parts stored.
    const PageFurniture kind = furniture(options);

    const std::string types = contentTypes(kind);
    const std::string packageRels = packageRelationships();
    const std::string documentRels = documentRelationships(document, kind);
    const std::string furnitureText = kind == PageFurniture::header ? header(document, options)
        : kind == PageFurniture::footer                             ? footer()
                                                                    : "";
    const std::string core = coreProperties(document, date);
    const std::string styleSheet = styles(document.language, options);
    const std::string body = DOCXRenderer::document(document, options, page);

    std::vector<ZipWriter::Job> jobs;
    jobs.push_back({"[Content_Types].xml", types, true});
    jobs.push_back({"_rels/.rels", packageRels, true});
    jobs.push_back({"word/_rels/document.xml.rels", documentRels, true});
    if (kind != PageFurniture::none)
        jobs.push_back(
            {kind == PageFurniture::header ? "word/header1.xml" : "word/footer1.xml", furnitureText, true});
    for (const ExportDocument::Picture& picture : document.pictures) {
        const std::vector<std::uint8_t>& bytes = picture.bytes();
        // The path must match the Target in the document relationships, which adds media/ and the
        // same name. The job is given a view of the picture's bytes, so the document has to stay
        // alive until the jobs have been prepared.
        jobs.push_back({"word/media/" + picture.name,
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), false});
    }
    jobs.push_back({"docProps/core.xml", core, true});
    jobs.push_back({"word/styles.xml", styleSheet, true});
    jobs.push_back({"word/document.xml", body, true});

    ZipWriter zip(date, ExportFormat::docx);
    zip.addAll(ZipWriter::prepareAll(std::move(jobs)));
    // Finishing consumes the writer, so nothing can be added after this.
    return std::move(zip).finish();
}

} // namespace vellory
