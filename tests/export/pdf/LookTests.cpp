/*
 * Checks how export options become the measures a PDF is set in. Look::fromOptions turns the body
 * size into a scale over 12 points, and size() multiplies a nominal size by that scale and rounds
 * to half points. Heading factors are nominal sizes too and go through size() like the rest. The
 * rounding tests set scale by hand, so they don't depend on the options.
 */
#include "export/pdf/Look.h"

#include <gtest/gtest.h>

using namespace vellory;
using PDFRenderer::Look;

TEST(Look, takesFamiliesSpacingAndParagraphStyleFromTheOptions)
{
    ExportOptions options;
    options.apply(ExportPreset::paperback);
    Look look = Look::fromOptions(options);
    EXPECT_EQ(look.family, "Palatino");
    EXPECT_EQ(look.headingFamily, "Palatino");
    EXPECT_DOUBLE_EQ(look.scale, 11.0 / 12);
    EXPECT_DOUBLE_EQ(look.lineHeight, 1.25);
    EXPECT_TRUE(look.indented);
    EXPECT_TRUE(look.justified);

    options.headingFont = ExportFont::avenirNext;
    options.lineSpacing = ExportLineSpacing::double_;
    look = Look::fromOptions(options);
    EXPECT_EQ(look.headingFamily, "Avenir Next");
    EXPECT_DOUBLE_EQ(look.lineHeight, 2.0);
}

TEST(Look, scaleClampsTheBodySizeToItsRange)
{
    struct Case {
        std::int64_t fontSize;
        double scale;
    };
    // 6 gives 8/12 and 40 gives 28/12: the size is held to 8 to 28 points before the division.
    for (const Case c : {Case {12, 1}, Case {18, 1.5}, Case {6, 8.0 / 12}, Case {40, 28.0 / 12}}) {
        ExportOptions options;
        options.fontSize = c.fontSize;
        EXPECT_DOUBLE_EQ(Look::fromOptions(options).scale, c.scale) << c.fontSize;
    }
}

TEST(Look, sizesAreRoundedToHalfPointsWithHalvesAwayFromZero)
{
    struct Case {
        double scale;
        double points;
        double size;
    };
    // 1.25 × 15 is 18.75, halfway between 18.5 and 19, and goes up.
    for (const Case c :
        {Case {1.25, 14, 17.5}, Case {1.25, 15, 19}, Case {1, 12, 12}, Case {11.0 / 12, 12, 11},
            Case {11.0 / 12, 14, 13}, Case {11.0 / 12, 22, 20}, Case {8.0 / 12, 15, 10}}) {
        Look look;
        look.scale = c.scale;
        EXPECT_DOUBLE_EQ(look.size(c.points), c.size) << c.scale << " × " << c.points;
    }
}

TEST(Look, headingSizesFollowTheLevelTable)
{
    const double table[] = {22, 17, 14, 12, 12, 12};
    for (int level = 1; level <= 6; ++level)
        EXPECT_DOUBLE_EQ(Look::headingFactor(level), table[level - 1]) << level;
    // Levels outside 1 to 6 take the nearest end of the table.
    EXPECT_DOUBLE_EQ(Look::headingFactor(0), 22);
    EXPECT_DOUBLE_EQ(Look::headingFactor(9), 12);

    Look eighteen;
    eighteen.scale = 1.5;
    EXPECT_DOUBLE_EQ(eighteen.size(Look::headingFactor(1)), 33);
}
