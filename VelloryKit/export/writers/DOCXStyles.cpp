/*
 * Produces the Word style sheet: document defaults for font, size, language and spacing, then a
 * table of paragraph styles written out row by row. Nearly all lengths are worked out for a 12
 * point body and multiplied by one factor taken from the chosen font size. Styles based on Normal
 * inherit the defaults, so a row states only what differs. The style ids are the contract with the
 * body, header and footer writers, which refer to them by name.
 */
#include "export/writers/DOCXRenderer.h"
#include "export/writers/HTMLRenderer.h"
#include "export/writers/internal/XHTMLBodyWriter.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

using writers::appendDecimal;

std::string decimal(std::int64_t value)
{
    std::string text;
    appendDecimal(text, value);
    return text;
}

// One paragraph style. The last two fields hold ready-made XML for the paragraph and run
// properties, and an empty one leaves its element out. With next set, the paragraph typed after
// this one returns to Normal; otherwise it keeps the same style.
struct StyleRow {
    std::string_view id;
    std::string_view name;
    bool basedOn;
    bool next;
    bool qFormat;
    std::string paragraph;
    std::string run;
};

void appendStyle(std::string& out, const StyleRow& row)
{
    // Normal alone is marked as the default, which is what paragraphs written without a style name
    // fall back to.
    if (row.id == "Normal") {
        out += "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">";
    } else {
        out += "<w:style w:type=\"paragraph\" w:styleId=\"";
        out += row.id;
        out += "\">";
    }
    out += "<w:name w:val=\"";
    out += row.name;
    out += "\"/>";
    if (row.basedOn)
        out += "<w:basedOn w:val=\"Normal\"/>";
    if (row.next)
        out += "<w:next w:val=\"Normal\"/>";
    if (row.qFormat)
        out += "<w:qFormat/>";
    if (!row.paragraph.empty())
        out += "<w:pPr>" + row.paragraph + "</w:pPr>";
    if (!row.run.empty())
        out += "<w:rPr>" + row.run + "</w:rPr>";
    out += "</w:style>\n";
}

} // namespace

std::string DOCXRenderer::fonts(ExportFont font)
{
    // The family is named for all four script groups, so accented, East Asian and complex-script
    // text doesn't drop to another font.
    const std::string family = HTMLRenderer::escape(familyName(font));
    return "<w:rFonts w:ascii=\"" + family + "\" w:hAnsi=\"" + family + "\" w:eastAsia=\"" + family
        + "\" w:cs=\"" + family + "\"/>";
}

std::string DOCXRenderer::fontSize(double halfPoints, double scale)
{
    // Sizes are in half-points: 24 at a scale of 11/12 gives 22, which is 11 points. The second
    // element sets the same size for complex scripts.
    const std::string n = decimal(std::llround(halfPoints * scale));
    return "<w:sz w:val=\"" + n + "\"/><w:szCs w:val=\"" + n + "\"/>";
}

std::string DOCXRenderer::styles(std::string_view language, const ExportOptions& options)
{
    // The size is clamped to the permitted range first, so an extreme option can't distort every
    // length derived from k. At 12 points k is 1.
    const double k = static_cast<double>(ExportOptions::fontSizeRange.clamp(options.fontSize)) / 12;
    const bool indented = options.paragraphStyle == ExportParagraphStyle::indented;
    const std::string A = decimal(std::llround(160 * k));
    // Line spacing counts in 240ths of a line. A multiple of 1.5 gives 388.8, rounded to 389.
    // Titles and headings use the same value but stop at 324, which a multiple of 1.25 reaches
    // exactly, so wide body spacing doesn't pull their lines apart.
    const std::int64_t lineValue = std::llround(multiple(options.lineSpacing) * 259.2);
    const std::string L = decimal(lineValue);
    const std::string TL = decimal(std::min<std::int64_t>(lineValue, 324));
    const std::string I = decimal(std::llround(360 * k));
    const std::string Q = decimal(std::llround(720 * k));
    const std::string S = decimal(std::llround(320 * k));
    const std::string IL = decimal(std::llround(240 * k));
    const std::string B1 = decimal(std::llround(480 * k));
    const std::string B2 = decimal(std::llround(320 * k));
    // Indented body paragraphs have no space after them, so blocks such as quotes must bring their
    // own space before. In the other style the preceding paragraph already supplies it.
    const std::string SP
        = "<w:spacing w:before=\"" + (indented ? A : std::string("0")) + "\" w:after=\"" + A + "\"/>";
    const std::string JB = options.justified ? "<w:jc w:val=\"both\"/>" : "";
    // Headings would inherit justification from the defaults, so they are set back to the left
    // when it is on.
    const std::string JH = options.justified ? "<w:jc w:val=\"left\"/>" : "";
    // Left empty when the heading font is unset or equals the body font, so headings then inherit
    // the font from the defaults.
    const std::string HF
        = options.headingFont && *options.headingFont != options.font ? fonts(*options.headingFont) : "";
    const std::string centred = "<w:jc w:val=\"center\"/>";
    const std::string spacedAround = "<w:spacing w:before=\"" + S + "\" w:after=\"" + S + "\"/>";
    const std::string quoteIndent = "<w:ind w:left=\"" + Q + "\" w:right=\"" + Q + "\"/>";

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
                      "<w:docDefaults>\n<w:rPrDefault><w:rPr>";
    out += fonts(options.font) + fontSize(24, k) + "<w:lang w:val=\"";
    HTMLRenderer::appendEscaped(out, language);
    out += "\"/></w:rPr></w:rPrDefault>\n<w:pPrDefault><w:pPr><w:spacing w:after=\"" + (indented ? "0" : A)
        + "\" w:line=\"" + L + "\" w:lineRule=\"auto\"/>" + JB
        + "</w:pPr></w:pPrDefault>\n</w:docDefaults>\n";

    // Normal has no properties of its own because the defaults above carry them. The title's 3600
    // twips, 180 points from the top, don't scale with the font size.
    std::vector<StyleRow> rows {
        {"Normal", "Normal", false, false, true, "", ""},
        {"BodyIndent", "Body Text First Indent", true, false, true, "<w:ind w:firstLine=\"" + I + "\"/>", ""},
        {"Title", "Title", true, true, true,
            "<w:spacing w:before=\"3600\" w:after=\"240\" w:line=\"" + TL + "\" w:lineRule=\"auto\"/>"
                + centred,
            HF + fontSize(56, k)},
        {"Subtitle", "Subtitle", true, true, true,
            "<w:spacing w:line=\"" + TL + "\" w:lineRule=\"auto\"/>" + centred, HF + fontSize(28, k)},
    };
    const std::string_view headingIds[]
        = {"Heading1", "Heading2", "Heading3", "Heading4", "Heading5", "Heading6"};
    const std::string_view headingNames[]
        = {"heading 1", "heading 2", "heading 3", "heading 4", "heading 5", "heading 6"};
    // Half-points at a 12 point body, so 20, 16 and 14 points, then 12 for the last three levels.
    // Levels 5 and 6 are told apart from level 4 by italics.
    const double headingSizes[] = {40, 32, 28, 24, 24, 24};
    for (int level = 1; level <= 6; ++level) {
        // The heading stays on the page of the paragraph that follows it, and its own lines stay
        // together. Outline levels count from zero, so Heading1 gets 0.
        rows.push_back({headingIds[level - 1], headingNames[level - 1], true, true, true,
            "<w:keepNext/><w:keepLines/><w:spacing w:before=\"" + (level == 1 ? B1 : B2) + "\" w:after=\"" + A
                + "\" w:line=\"" + TL + "\" w:lineRule=\"auto\"/>" + JH + "<w:outlineLvl w:val=\""
                + decimal(level - 1) + "\"/>",
            HF + "<w:b/>" + (level >= 5 ? "<w:i/>" : "") + fontSize(headingSizes[level - 1], k)});
    }
    const std::string fixedTight
        = "<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>";
    // 10 points whatever the body size, so the header and footer don't grow with the text.
    const std::string smallPrint = "<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/>";
    // Fragments are joined in schema order: spacing, indent, then alignment for paragraphs, and
    // italics, colour, then size for runs. Picture uses single line spacing in place of the
    // body's, while Illustration, the text shown when there is no picture, keeps the inherited
    // one.
    rows.insert(rows.end(),
        {
            {"Quote", "Quote", true, false, true, SP + quoteIndent, ""},
            {"SceneBreak", "Scene Break", true, true, true, spacedAround + centred, ""},
            {"Synopsis", "Synopsis", true, false, true, SP, "<w:i/>"},
            {"Standfirst", "Standfirst", true, true, true, SP, fontSize(28, k)},
            {"PullQuote", "Pull Quote", true, true, true, spacedAround + quoteIndent + centred,
                "<w:i/>" + fontSize(32, k)},
            {"Illustration", "Illustration", true, false, true,
                "<w:spacing w:before=\"" + IL + "\" w:after=\"" + IL + "\"/>" + centred, "<w:i/>"},
            {"Picture", "Picture", true, true, true,
                "<w:spacing w:before=\"240\" w:after=\"240\" w:line=\"240\" w:lineRule=\"auto\"/>" + centred,
                ""},
            {"AuthorNote", "Author Note", true, false, true, SP + "<w:ind w:left=\"" + I + "\"/>",
                "<w:i/><w:color w:val=\"666666\"/>"},
            {"Header", "header", true, false, false, fixedTight + "<w:jc w:val=\"right\"/>", smallPrint},
            {"Footer", "footer", true, false, false, fixedTight + centred, smallPrint},
        });
    for (const StyleRow& row : rows)
        appendStyle(out, row);
    out += "</w:styles>";
    return out;
}

} // namespace vellory
