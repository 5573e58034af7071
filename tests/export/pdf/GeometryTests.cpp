#include "export/pdf/Geometry.h"
#include "export/pdf/PDFTestSupport.h"
#include "model/records/PageSetupRules.h"

#include <gtest/gtest.h>

using namespace vellory;
using PDFRenderer::Geometry;
using PDFRenderer::Rect;
using pdftesting::mm;

namespace {

PageSetup setupOf(TrimSize trim, Margins margins, double bleedMM = 0, bool facing = false)
{
    PageSetup setup;
    setup.trim = trim;
    setup.margins = margins;
    setup.bleedMM = bleedMM;
    setup.facingPages = facing;
    return setup;
}

} // namespace

TEST(Geometry, marginsTakingMoreThanTwoThirdsOfThePageAreScaledDownTogether)
{
    // A5 with 60 mm all round: each pair sums to 340.16 points, more than 2/3 × 419.53 = 279.69.
    const Geometry a5 = Geometry::fromPageSetup(setupOf(TrimSize::a5, allMargins(60)));
    EXPECT_DOUBLE_EQ(a5.trim.width, 419.53);
    EXPECT_DOUBLE_EQ(a5.trim.height, 595.28);
    EXPECT_NEAR(a5.top, 139.84, 0.005);
    EXPECT_NEAR(a5.bottom, 139.84, 0.005);
    EXPECT_NEAR(a5.inside, 139.84, 0.005);
    EXPECT_NEAR(a5.outside, 139.84, 0.005);
    EXPECT_NEAR(a5.top + a5.bottom, 2 * 419.53 / 3, 1e-9);

    // Landscape 300 × 150 mm: the vertical cap follows the shorter side (100 mm), while the side
    // margins (120 mm) stay well inside two thirds of the width.
    const Geometry landscape = Geometry::fromPageSetup(setupOf(TrimSize::custom(300, 150), allMargins(60)));
    EXPECT_NEAR(landscape.top + landscape.bottom, 100 * mm, 1e-9);
    EXPECT_NEAR(landscape.inside, 60 * mm, 1e-9);

    // A portrait page's top and bottom margins may use at most two thirds of its width.
    const Geometry tall = Geometry::fromPageSetup(setupOf(TrimSize::custom(100, 300), {50, 50, 10, 10}));
    EXPECT_NEAR(tall.top + tall.bottom, 2 * 100 * mm / 3, 1e-9);

    // Unequal margins keep their proportion.
    const Geometry uneven = Geometry::fromPageSetup(setupOf(TrimSize::a5, {60, 30, 20, 20}));
    EXPECT_NEAR(uneven.top / uneven.bottom, 2, 1e-9);
}

TEST(Geometry, marginsOfExactlyTwoThirdsAreKept)
{
    // 2/3 of 150 mm is 100 mm: 50 + 50 sits on the cap and stays.
    const Geometry geometry = Geometry::fromPageSetup(setupOf(TrimSize::custom(150, 150), allMargins(50)));
    EXPECT_DOUBLE_EQ(geometry.top, 50 * mm);
    EXPECT_DOUBLE_EQ(geometry.bottom, 50 * mm);
    EXPECT_DOUBLE_EQ(geometry.inside, 50 * mm);
    EXPECT_DOUBLE_EQ(geometry.textWidth(), 50 * mm);
}

TEST(Geometry, bleedWidensTheMediaBoxAroundTheTrimBox)
{
    const Geometry geometry = Geometry::fromPageSetup(setupOf(TrimSize::a5, allMargins(20), 3));
    EXPECT_NEAR(geometry.bleed, 8.50394, 1e-5);
    const Rect media = geometry.mediaBox();
    EXPECT_NEAR(media.width, 436.54, 0.005);
    EXPECT_NEAR(media.height, 612.29, 0.005);
    EXPECT_NEAR(media.width - geometry.trim.width, 17.0079, 1e-4);
    EXPECT_EQ(geometry.trimBox(), (Rect {geometry.bleed, geometry.bleed, 419.53, 595.28}));
}

TEST(Geometry, textAreaPutsTheInsideMarginAtTheSpine)
{
    const Geometry facing = Geometry::fromPageSetup(setupOf(TrimSize::a5, {20, 25, 15, 30}, 3, true));
    const Rect recto = facing.textArea(PageSide::recto);
    const Rect verso = facing.textArea(PageSide::verso);
    EXPECT_DOUBLE_EQ(recto.x, facing.bleed + 15 * mm);
    EXPECT_DOUBLE_EQ(verso.x, facing.bleed + 30 * mm);
    EXPECT_DOUBLE_EQ(recto.y, facing.bleed + 25 * mm);
    EXPECT_DOUBLE_EQ(recto.width, 419.53 - 45 * mm);
    EXPECT_DOUBLE_EQ(recto.height, 595.28 - 45 * mm);

    // Without facing pages every page has the inside margin on its left.
    const Geometry single = Geometry::fromPageSetup(setupOf(TrimSize::a5, {20, 25, 15, 30}));
    EXPECT_EQ(single.textArea(PageSide::verso), single.textArea(PageSide::recto));
    EXPECT_DOUBLE_EQ(single.textArea(PageSide::verso).x, 15 * mm);
}

TEST(Geometry, measuresOutsideThePageSetupBoundsAreNormalisedFirst)
{
    // A 20 mm trim side, a 1 mm margin and a 40 mm bleed are brought to 50 mm, 5 mm and 10 mm.
    const Geometry geometry = Geometry::fromPageSetup(setupOf(TrimSize::custom(20, 300), allMargins(1), 40));
    EXPECT_NEAR(geometry.trim.width, 50 * mm, 1e-9);
    EXPECT_NEAR(geometry.top, 5 * mm, 1e-9);
    EXPECT_NEAR(geometry.bleed, 10 * mm, 1e-9);
}
