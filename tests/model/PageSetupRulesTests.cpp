/*
 * Checks the rules for page measures: labels and point sizes of trims, the bounds a page setup is
 * brought into, and which side a page number falls on. Measures are held in millimetres and
 * converted to points at 72 to the inch. Out-of-range numbers move to the nearest bound, while
 * values that are not finite fall back to a default.
 */
#include "model/records/PageSetupRules.h"
#include "model/records/PageSide.h"
#include "model/records/TrimSizeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vellory;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(TrimSize, labelsNameTheSizeOrGiveTheCustomSidesToATenth)
{
    // A custom trim with exactly the sides of US Letter is still labelled by its measures. 100.25
    // rounds up to 100.3, and 99.95 becomes 100 without a trailing zero.
    const std::vector<std::pair<TrimSize, std::string>> cases {
        {TrimSize::a4, "A4"},
        {TrimSize::a5, "A5"},
        {TrimSize::letter, "US Letter"},
        {TrimSize::custom(148, 210), "148 \u00D7 210 mm"},
        {TrimSize::custom(215.94, 279.4), "215.9 \u00D7 279.4 mm"},
        {TrimSize::custom(215.9, 279.4), "215.9 \u00D7 279.4 mm"},
        {TrimSize::custom(210, 210), "210 \u00D7 210 mm"},
        {TrimSize::custom(100.25, 99.95), "100.3 \u00D7 100 mm"},
    };
    for (const auto& [trim, text] : cases)
        EXPECT_EQ(label(trim), text);
}

TEST(TrimSize, namedSizesKeepTheirPointValuesAndCustomOnesConvertFromMillimetres)
{
    EXPECT_EQ(points(TrimSize::a4), (Dimensions {595.28, 841.89}));
    EXPECT_EQ(points(TrimSize::a5), (Dimensions {419.53, 595.28}));
    EXPECT_EQ(points(TrimSize::letter), (Dimensions {612, 792}));
    // 25.4 mm is one inch, hence 72 points, and 127 mm is five inches, hence 360.
    const Dimensions custom = points(TrimSize::custom(25.4, 127));
    EXPECT_DOUBLE_EQ(custom.width, 72);
    EXPECT_DOUBLE_EQ(custom.height, 360);
    EXPECT_EQ(millimetres(TrimSize::letter), (Dimensions {215.9, 279.4}));
    // The sides a named size happens to carry play no part.
    TrimSize named = TrimSize::a5;
    named.customWidthMM = 999;
    EXPECT_EQ(millimetres(named), (Dimensions {148, 210}));
}

TEST(PageSetup, normalisingBringsEveryMeasureInsideItsBounds)
{
    PageSetup page;
    page.trim = TrimSize::custom(600, 20);
    // In turn: not a number becomes the default 25, 2 rises to 5, 61 falls to 60, and 30 stays.
    page.margins = {notANumber, 2, 61, 30};
    page.bleedMM = -2;
    page.paperThicknessMM = 0.01;
    page.facingPages = true;
    page.chaptersOpenRecto = true;
    page.layouts[SectionKind::spread] = SectionLayout {LayoutKind::textLeftPictureRight};

    const PageSetup normal = normalized(page);
    EXPECT_EQ(normal.trim, TrimSize::custom(500, 50));
    EXPECT_EQ(normal.margins, (Margins {25, 5, 60, 30}));
    EXPECT_EQ(normal.bleedMM, 0);
    // Minus zero compares equal to zero, so the line above would not notice it; the sign needs its
    // own check.
    EXPECT_FALSE(std::signbit(normal.bleedMM));
    EXPECT_EQ(normal.paperThicknessMM, 0.05);
    EXPECT_TRUE(normal.facingPages);
    EXPECT_TRUE(normal.chaptersOpenRecto);
    EXPECT_EQ(normal.layouts, page.layouts);

    // Infinity gets the default side of 148 and not the upper bound of 500: it is treated like a
    // missing number, not like a large one.
    page.trim = TrimSize::custom(infinity, notANumber);
    page.bleedMM = 12;
    page.paperThicknessMM = notANumber;
    EXPECT_EQ(normalized(page).trim, TrimSize::custom(148, 148));
    EXPECT_EQ(normalized(page).bleedMM, 10);
    EXPECT_EQ(normalized(page).paperThicknessMM, 0.1);
    page.bleedMM = notANumber;
    EXPECT_EQ(normalized(page).bleedMM, 0);

    page.trim = TrimSize::a4;
    page.trim.customWidthMM = 9000;
    EXPECT_EQ(normalized(page).trim.customWidthMM, 9000) << "a named trim is never changed";
}

TEST(PageSetup, chaptersOpenRectoOnlyWithFacingPages)
{
    PageSetup page;
    page.chaptersOpenRecto = true;
    // The wish for right-hand openings is kept in the setup but has no effect until facing pages
    // are on.
    EXPECT_FALSE(opensChaptersRecto(page));
    page.facingPages = true;
    EXPECT_TRUE(opensChaptersRecto(page));
    page.chaptersOpenRecto = false;
    EXPECT_FALSE(opensChaptersRecto(page));
}

TEST(Margins, uniformOnlyWhenAllFourAgree)
{
    EXPECT_EQ(uniformMargin(allMargins(20)), 20);
    EXPECT_EQ(uniformMargin({20, 20, 18, 20}), std::nullopt);
}

TEST(PageSide, oddPagesAreRecto)
{
    EXPECT_EQ(pageSideForPage(1), PageSide::recto);
    EXPECT_EQ(pageSideForPage(3), PageSide::recto);
    EXPECT_EQ(pageSideForPage(2), PageSide::verso);
    EXPECT_EQ(pageSideForPage(0), PageSide::verso);
    // In C++ the remainder of -1 divided by 2 is -1, so numbers below 1 need care: they count as
    // verso, odd or not.
    EXPECT_EQ(pageSideForPage(-1), PageSide::verso);
    EXPECT_EQ(rawValue(PageSide::recto), "recto");
    EXPECT_EQ(fromRawValue<PageSide>("verso"), PageSide::verso);
    EXPECT_EQ(fromRawValue<PageSide>("Verso"), std::nullopt);
}
