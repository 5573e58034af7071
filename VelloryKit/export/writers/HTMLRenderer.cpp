#include "export/writers/HTMLRenderer.h"

#include "export/writers/TypographyCSS.h"
#include "export/writers/internal/DocumentSize.h"
#include "export/writers/internal/XHTMLBodyWriter.h"

namespace vellory {

std::string HTMLRenderer::render(const ExportDocument& document, const ExportOptions& options)
{
    std::string out;
    // Markup adds about a fifth to prose; pictures grow by a third in Base64. Every picture is
    // embedded once per illustration that shows it, which the second term undercounts only for
    // pictures shown twice.
    out.reserve(writers::textSize(document) * 6 / 5 + writers::pictureSize(document) * 4 / 3 + 4096);

    out += "<!DOCTYPE html>\n<html lang=\"";
    appendEscaped(out, document.language);
    out += "\">\n<head>\n<meta charset=\"utf-8\"/>\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>";
    appendEscaped(out, document.title);
    out += "</title>\n";
    if (!document.author.empty()) {
        out += "<meta name=\"author\" content=\"";
        appendEscaped(out, document.author);
        out += "\"/>\n";
    }
    out += "<style>\n"
           "body { max-width: 34em; margin: 3em auto; padding: 0 1.2em; }\n"
           "header.title-page { margin: 18vh 0; page-break-after: always; break-after: page; }\n";
    out += sharedStyleRules();
    out += typographyCSS(options, 1.05, 1.24);
    out += "</style>\n</head>\n<body>\n";

    if (document.titlePage)
        appendTitlePage(out, document, "header", "");
    out += "<main>\n";
    const writers::SectionAnchors anchors(document);
    writers::XHTMLBodyWriter writer(out, anchors, 0, 1, true, PictureSource::embedded);
    for (const ExportDocument::Part& part : document.parts) {
        for (const ExportDocument::Item& item : part.items)
            writer.write(item);
    }
    out += "</main>\n</body>\n</html>\n";
    return out;
}

} // namespace vellory
