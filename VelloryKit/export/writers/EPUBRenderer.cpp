/*
 * Builds an EPUB in memory. Rendering turns each part into an XHTML page and gathers the spine and
 * navigation entries on the way; the navigation and package documents are then written from those
 * lists, so they name the same files. One running count of section starts ties the navigation
 * links to the shared anchors, and it must advance in document order across parts. At the end
 * pages, pictures, style sheet and package go to the ZIP writer as one ordered list of jobs.
 */
#include "export/writers/EPUBRenderer.h"

#include "export/InlineRun.h"
#include "export/writers/HTMLRenderer.h"
#include "export/writers/TypographyCSS.h"
#include "export/writers/ZipWriter.h"
#include "export/writers/internal/ExportDate.h"
#include "export/writers/internal/XHTMLBodyWriter.h"
#include "model/records/NumberText.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace vellory {

namespace {

using HTMLRenderer::appendEscaped;

// 001, 002, … 999, 1000: at least three digits.
std::string sectionNumber(std::size_t number)
{
    std::string digits;
    appendZeroPadded(digits, static_cast<std::int64_t>(number), 3);
    return digits;
}

// The full path here has to match the name under which rendering adds the package document to the
// archive, or a reading system cannot find the book.
const char* const containerDocument
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
      "<rootfiles>\n"
      "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
      "</rootfiles>\n"
      "</container>\n";

// Leaves the body element open; the caller appends its markup and then pageEnd. The title loses
// its inline marks before it is escaped, since a title element holds text only.
void appendPageStart(std::string& out, std::string_view title, std::string_view language)
{
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"";
    appendEscaped(out, language);
    out += "\" xml:lang=\"";
    appendEscaped(out, language);
    out += "\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>";
    appendEscaped(out, InlineRun::plainText(title));
    out += "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n</head>\n<body>\n";
}

const char* const pageEnd = "</body>\n</html>\n";

// Every document of the book has a title a reading system can show: a title that reads as nothing
// once its marks and blanks are gone gives way to the fallback.
std::string titleOr(std::string_view title, std::string_view fallback)
{
    // The test looks at the plain words, but the title comes back with its marks, so callers that
    // need plain text still strip it. A title of two blanks gives way to the fallback.
    const bool readsAsNothing = text::trimWhitespaceAndNewlines(InlineRun::plainText(title)).empty();
    return std::string(readsAsNothing ? fallback : title);
}

// Writes nested lists from a flat run of entries by recursion. All depths share one position, so
// each entry is written once.
class NavigationWriter {
public:
    NavigationWriter(std::string& out, const std::vector<EPUBRenderer::NavEntry>& entries)
        : out_(out)
        , entries_(entries)
    {
    }

    // Entries at the minimum level or deeper, until one comes back above it; a deeper entry opens
    // a list of its own inside the entry before it.
    void list(std::int64_t minimum)
    {
        out_ += "<ol>\n";
        // With levels 1, 2, 2, 1 the outer list writes the first entry and opens a list for level
        // 2. That list takes both deeper entries and stops at the last one, which the outer list
        // then writes.
        while (next_ < entries_.size() && entries_[next_].level >= minimum) {
            const EPUBRenderer::NavEntry& entry = entries_[next_++];
            out_ += "<li><a href=\"";
            appendEscaped(out_, entry.href);
            out_ += "\">";
            appendEscaped(out_, InlineRun::plainText(entry.title));
            out_ += "</a>";
            // The inner list has to open before the item closes, as a list may only nest inside an
            // item. It takes its minimum from the next entry, so a jump from 1 to 3 opens one list
            // and not two.
            if (next_ < entries_.size() && entries_[next_].level > entry.level) {
                out_ += '\n';
                list(entries_[next_].level);
            }
            out_ += "</li>\n";
        }
        out_ += "</ol>\n";
    }

private:
    std::string& out_;
    const std::vector<EPUBRenderer::NavEntry>& entries_;
    // The next entry to write, moved on by the inner lists as well as the outer one.
    std::size_t next_ = 0;
};

std::string styleSheet(const ExportOptions& options)
{
    // At equal specificity a later CSS rule wins, so the order of these three pieces matters.
    std::string css = ".title-page { margin-top: 25%; }\n";
    css += HTMLRenderer::sharedStyleRules();
    css += typographyCSS(options, 1.0, 1.2);
    return css;
}

} // namespace

// The body goes in as it is and must already be well-formed, escaped markup; the title and
// language are escaped here.
std::string EPUBRenderer::page(std::string_view title, std::string_view language, std::string_view body)
{
    std::string out;
    out.reserve(body.size() + 512);
    appendPageStart(out, title, language);
    out += body;
    out += pageEnd;
    return out;
}

std::string EPUBRenderer::navigation(const std::vector<NavEntry>& entries)
{
    // The list starts from the shallowest level in use. Starting from the first entry's level
    // would end it early: with levels 2, 1 it would stop before the second entry. Without entries
    // there is no smallest element to read, and the result is a list with no items.
    std::int64_t minimum = 1;
    if (!entries.empty())
        minimum = std::min_element(entries.begin(), entries.end(), [](const NavEntry& a, const NavEntry& b) {
            return a.level < b.level;
        })->level;
    std::string out;
    NavigationWriter(out, entries).list(minimum);
    return out;
}

// Spine ids and file names are written unescaped, so they must be free of XML's special
// characters. Rendering meets this by building them from fixed words and digits.
std::string EPUBRenderer::packageDocument(
    const ExportDocument& document, const std::vector<SpineEntry>& spine, Instant date)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                      "unique-identifier=\"pub-id\" xml:lang=\"";
    appendEscaped(out, document.language);
    out += "\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n<dc:identifier "
           "id=\"pub-id\">urn:vellory:";
    appendEscaped(out, document.identifier);
    out += "</dc:identifier>\n<dc:title>";
    appendEscaped(out, InlineRun::plainText(titleOr(document.title, "Untitled project")));
    out += "</dc:title>\n<dc:language>";
    appendEscaped(out, document.language);
    out += "</dc:language>\n";
    if (!document.author.empty()) {
        out += "<dc:creator>";
        appendEscaped(out, document.author);
        out += "</dc:creator>\n";
    }
    // EPUB wants this date in UTC, to the second and ending in Z, which is the form isoText gives.
    out += "<meta property=\"dcterms:modified\">" + writers::ExportDate::of(date).isoText()
        + "</meta>\n</metadata>\n<manifest>\n"
          "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
          "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>\n";
    for (const SpineEntry& entry : spine)
        out += "<item id=\"" + entry.id + "\" href=\"" + entry.href
            + "\" media-type=\"application/xhtml+xml\"/>\n";
    // Manifest paths are relative to the package document, which sits in the OEBPS folder, so
    // images/ here and OEBPS/images/ in the archive are the same place. Ids count from 1: the
    // first picture is picture-001.
    for (std::size_t i = 0; i < document.pictures.size(); ++i) {
        const ExportDocument::Picture& picture = document.pictures[i];
        out += "<item id=\"picture-" + sectionNumber(i + 1) + "\" href=\"images/";
        appendEscaped(out, picture.name);
        out += "\" media-type=\"" + picture.mimeType + "\"/>\n";
    }
    out += "</manifest>\n<spine>\n";
    // The order of these references is the reading order, and each must repeat an id from the
    // manifest above.
    for (const SpineEntry& entry : spine)
        out += "<itemref idref=\"" + entry.id + "\"/>\n";
    out += "</spine>\n</package>\n";
    return out;
}

std::string EPUBRenderer::render(const ExportDocument& document, const ExportOptions& options, Instant date)
{
    std::vector<SpineEntry> spine;
    std::vector<NavEntry> entries;
    std::vector<std::pair<std::string, std::string>> pages; // entry name, content
    const std::string title = titleOr(document.title, "Untitled project");

    // A book without parts gets a title page even when none is asked for, because a spine may not
    // be empty.
    if (document.titlePage || document.parts.empty()) {
        spine.push_back({"title", "title.xhtml"});
        std::string body;
        HTMLRenderer::appendTitlePage(body, document, "section", " epub:type=\"titlepage\"");
        pages.emplace_back("OEBPS/title.xhtml", page(title, document.language, body));
    }

    // Built once over the whole document, so that ids are unique across all pages and not just
    // within one.
    const writers::SectionAnchors anchors(document);
    // The position in the anchors of the next section start. If the first part holds three, the
    // second part's page begins at 3.
    std::size_t firstSection = 0;
    for (std::size_t p = 0; p < document.parts.size(); ++p) {
        const ExportDocument::Part& part = document.parts[p];
        const std::string id = "section-" + sectionNumber(p + 1);
        const std::string href = id + ".xhtml";
        spine.push_back({id, href});
        const std::string partTitle = titleOr(part.title, "Untitled part");
        entries.push_back({1, partTitle, href});

        std::string content;
        appendPageStart(content, partTitle, document.language);
        writers::XHTMLBodyWriter writer(
            content, anchors, firstSection, 0, false, HTMLRenderer::PictureSource::imagesFolder);
        for (const ExportDocument::Item& item : part.items) {
            if (const auto* start = std::get_if<ExportDocument::SectionStart>(&item)) {
                // The part's own entry already stands at level 1, so just the deeper starts with a
                // title are listed.
                if (start->level >= 2 && !start->title.empty())
                    entries.push_back({start->level, start->title, href + "#" + anchors[firstSection]});
                // Starts that get no entry count too, since the anchors hold an id for each;
                // leaving one out would shift every later link.
                ++firstSection;
            }
            writer.write(item);
        }
        content += pageEnd;
        pages.emplace_back("OEBPS/" + href, std::move(content));
    }
    // There are no entries only when there are no parts, and then the title page was written
    // above, so this link has a target.
    if (entries.empty())
        entries.push_back({1, title, "title.xhtml"});

    const std::string css = styleSheet(options);
    const std::string nav = page(title, document.language,
        "<nav epub:type=\"toc\" id=\"toc\">\n<h1>Contents</h1>\n" + navigation(entries) + "</nav>\n");
    const std::string package = packageDocument(document, spine, date);

    std::vector<ZipWriter::Job> jobs;
    // The EPUB container format requires the mimetype entry to come first and to be stored
    // uncompressed, so it must stay at the head of the list with its flag false.
    jobs.push_back({"mimetype", "application/epub+zip", false});
    jobs.push_back({"META-INF/container.xml", containerDocument, true});
    for (const auto& [name, content] : pages)
        jobs.push_back({name, content, true});
    for (const ExportDocument::Picture& picture : document.pictures) {
        // The job gets a view of the picture's bytes, so they have to stay in place until the ZIP
        // writer has read them.
        const std::vector<std::uint8_t>& bytes = picture.bytes();
        jobs.push_back({"OEBPS/images/" + picture.name,
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), false});
    }
    jobs.push_back({"OEBPS/style.css", css, true});
    jobs.push_back({"OEBPS/nav.xhtml", nav, true});
    jobs.push_back({"OEBPS/content.opf", package, true});

    ZipWriter zip(date, ExportFormat::epub);
    zip.addAll(ZipWriter::prepareAll(std::move(jobs)));
    return std::move(zip).finish();
}

} // namespace vellory
