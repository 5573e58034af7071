#include "export/writers/TypographyCSS.h"

#include "model/records/NumberText.h"

namespace vellory {

std::string typographyCSS(const ExportOptions& options, double fontSizeFactor, double lineHeightFactor)
{
    const std::int64_t size = ExportOptions::fontSizeRange.clamp(options.fontSize);
    std::string css = "body { font-family: ";
    css += cssStack(options.font);
    css += "; font-size: ";
    css += formatNumber(static_cast<double>(size) / 12 * fontSizeFactor);
    css += "em; line-height: ";
    css += formatNumber(lineHeightFactor * multiple(options.lineSpacing));
    css += "; }\n";
    if (options.headingFont && *options.headingFont != options.font) {
        css += "h1, h2, h3, h4, h5, h6 { font-family: ";
        css += cssStack(*options.headingFont);
        css += "; }\n";
    }
    // Body paragraphs have no class; synopses, standfirsts and notes do, so these rules leave them
    // alone. Paragraphs inside quotes and pull quotes stay unindented, and pull quotes centred.
    if (options.paragraphStyle == ExportParagraphStyle::indented) {
        css += "p:not([class]) { margin: 0; }\n"
               "p:not([class]) + p:not([class]) { text-indent: 1.5em; }\n"
               "blockquote p:not([class]) + p:not([class]), .pull-quote p:not([class]) { text-indent: 0; }\n"
               ".synopsis, .standfirst, .note { margin: 0.9em 0; }\n";
    }
    if (options.justified) {
        css += "p:not([class]) { text-align: justify; }\n"
               ".pull-quote p:not([class]) { text-align: center; }\n";
    }
    return css;
}

} // namespace vellory
