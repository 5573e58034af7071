#pragma once

#include "export/ExportDocument.h"
#include "export/ExportOptions.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The HTML file, and the XHTML markup of export items that the HTML and EPUB writers share. The
// escaping here is the one escaping of XML and HTML text for every writer.
namespace vellory::HTMLRenderer {

// How a picture's source is written: inside the file as a data URI, or as a file in the EPUB's
// images folder.
enum class PictureSource { embedded, imagesFolder };

// Text made safe for element content and attribute values: the quotation mark, ampersand, less-
// and greater-than signs become entities; carriage returns, the other control characters but tab
// and line feed, and U+FFFE and U+FFFF are dropped, so no XML reader refuses the result. Bytes
// that are not UTF-8 become U+FFFD.
std::string escape(std::string_view text);
void appendEscaped(std::string& out, std::string_view text);

// A block's text with its bold and italic marks as strong and em, line feeds as line breaks.
std::string inlineMarkup(std::string_view text);
void appendInlineMarkup(std::string& out, std::string_view text);

// The title and the author in the given element, with extra attributes after its class.
std::string titlePage(
    const ExportDocument& document, std::string_view element, std::string_view extraAttributes);
void appendTitlePage(std::string& out, const ExportDocument& document, std::string_view element,
    std::string_view extraAttributes);

// The fixed rules for the classes of the markup, one per line.
std::string_view sharedStyleRules();

// The markup of the items. Heading levels are shifted by headingOffset and kept within 1 to 6; the
// first item may carry the page-break class only when firstSectionBreak is true.
std::string body(std::span<const ExportDocument::Item> items, std::int64_t headingOffset,
    bool firstSectionBreak, PictureSource pictureSource);

// One self-contained HTML5 file: the style sheet in its head and every picture embedded.
std::string render(const ExportDocument& document, const ExportOptions& options);

} // namespace vellory::HTMLRenderer
