/*
 * Compares the whole text typographyCSS() returns with an expected style sheet, so a changed space
 * or rule order fails just as a wrong number does. Each test fills an ExportOptions and passes it
 * with a base font size and a base line height: 1.05 and 1.24 for HTML, 1.0 and 1.2 for EPUB. The
 * expected text is put together from a body rule and, where the options ask for them, the
 * indentation and justification groups in that order.
 */
#include "export/writers/TypographyCSS.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <string>

namespace vellory {
namespace {

// Size and line height come in as finished text, so rounding and dropped trailing zeros are
// checked too: "1", not "1.000".
std::string bodyRule(std::string_view size, std::string_view lineHeight)
{
    return "body { font-family: \"Times New Roman\", Times, serif; font-size: " + std::string(size)
        + "em; line-height: " + std::string(lineHeight) + "; }\n";
}

// The selectors for quotes are more specific than the indent rule before them, so they cancel it;
// paragraphs with a class are left out by :not([class]) and get their margins from the last rule.
const char* const indentLines = "p:not([class]) { margin: 0; }\n"
                                "p:not([class]) + p:not([class]) { text-indent: 1.5em; }\n"
                                "blockquote p:not([class]) + p:not([class]), .pull-quote p:not([class]) "
                                "{ text-indent: 0; }\n"
                                ".synopsis, .standfirst, .note { margin: 0.9em 0; }\n";
const char* const justifyLines = "p:not([class]) { text-align: justify; }\n"
                                 ".pull-quote p:not([class]) { text-align: center; }\n";

TEST(TypographyCSS, bodyRuleScalesSizeAndLineHeightForHTMLAndEPUB)
{
    // The size is the base times fontSize / 12, to three decimals: 11 gives 1.05 × 11 / 12 =
    // 0.9625, written 0.963. Sizes 0 and 40 give the results of 8 and 28, the ends of the range.
    // Line height is the base times a factor: compact is 1.24 × 1.15 = 1.426.
    const struct {
        std::int64_t fontSize;
        ExportLineSpacing spacing;
        const char* htmlSize;
        const char* htmlLine;
        const char* epubSize;
        const char* epubLine;
    } cases[] = {
        {12, ExportLineSpacing::standard, "1.05", "1.55", "1", "1.5"},
        {8, ExportLineSpacing::single, "0.7", "1.24", "0.667", "1.2"},
        {0, ExportLineSpacing::single, "0.7", "1.24", "0.667", "1.2"},
        {11, ExportLineSpacing::compact, "0.963", "1.426", "0.917", "1.38"},
        {18, ExportLineSpacing::oneAndHalf, "1.575", "1.86", "1.5", "1.8"},
        {28, ExportLineSpacing::double_, "2.45", "2.48", "2.333", "2.4"},
        {40, ExportLineSpacing::double_, "2.45", "2.48", "2.333", "2.4"},
    };
    for (const auto& c : cases) {
        ExportOptions options;
        options.fontSize = c.fontSize;
        options.lineSpacing = c.spacing;
        EXPECT_EQ(typographyCSS(options, 1.05, 1.24), bodyRule(c.htmlSize, c.htmlLine)) << c.fontSize;
        EXPECT_EQ(typographyCSS(options, 1.0, 1.2), bodyRule(c.epubSize, c.epubLine)) << c.fontSize;
    }
}

TEST(TypographyCSS, presetsAddIndentationAndJustificationGroups)
{
    ExportOptions manuscript;
    manuscript.apply(ExportPreset::manuscript);
    EXPECT_EQ(typographyCSS(manuscript, 1.0, 1.2), bodyRule("1", "2.4") + indentLines);

    ExportOptions paperback;
    paperback.apply(ExportPreset::paperback);
    EXPECT_EQ(typographyCSS(paperback, 1.0, 1.2),
        "body { font-family: Palatino, \"Palatino Linotype\", \"Book Antiqua\", serif; font-size: 0.917em; "
        "line-height: 1.5; }\n"
            + std::string(indentLines) + justifyLines);

    // Justification without indentation shows that the two groups are switched independently.
    ExportOptions justifiedOnly;
    justifiedOnly.justified = true;
    EXPECT_EQ(typographyCSS(justifiedOnly, 1.05, 1.24), bodyRule("1.05", "1.55") + justifyLines);
}

TEST(TypographyCSS, headingRuleOnlyForADifferentHeadingFont)
{
    // Naming the body's own font for headings must add no rule.
    ExportOptions options;
    options.headingFont = ExportFont::timesNewRoman;
    EXPECT_EQ(typographyCSS(options, 1.05, 1.24), bodyRule("1.05", "1.55"));
    options.headingFont = ExportFont::georgia;
    EXPECT_EQ(typographyCSS(options, 1.05, 1.24),
        bodyRule("1.05", "1.55")
            + "h1, h2, h3, h4, h5, h6 { font-family: Georgia, \"Times New Roman\", serif; }\n");
}

TEST(TypographyCSS, numbersKeepAFullStopUnderAGermanLocale)
{
    // A locale with a decimal comma would turn 1.05 into 1,05, which CSS does not read as a
    // number.
    testing::ScopedLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.active()) << "scripts/setup generates the de_DE.UTF-8 locale";
    ExportOptions options;
    EXPECT_EQ(typographyCSS(options, 1.05, 1.24), bodyRule("1.05", "1.55"));
    options.fontSize = 11;
    options.lineSpacing = ExportLineSpacing::compact;
    EXPECT_EQ(typographyCSS(options, 1.0, 1.2), bodyRule("0.917", "1.38"));
}

} // namespace
} // namespace vellory
