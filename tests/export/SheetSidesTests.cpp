/*
 * Checks which pages land on each side of each sheet, in what order the sides come out, and how
 * far inner sheets are shifted. Plans come from the real planner on A5 pages, so these tests
 * depend on its division into signatures as well. Sides are turned into short strings, which lets
 * a whole print order be compared and read at once.
 */
#include "export/sheets/SheetPlan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace vellory;

namespace {

SheetPlan planOf(std::int64_t pages, SheetOptions options, double paperMM = 0.1)
{
    PageSetup page;
    page.trim = TrimSize::a5;
    page.paperThicknessMM = paperMM;
    return SheetPlan::plan(pages, page, options, false);
}

SheetOptions bookletPrinted(DuplexMode duplex)
{
    SheetOptions options;
    options.binding = BindingStyle::booklet;
    options.duplex = duplex;
    return options;
}

// "s1 front 8|1" for one side; "-" for a blank half, "#n" for a collation mark.
std::string describe(const SheetPlan::Side& side)
{
    const auto page = [](std::optional<std::int64_t> number) {
        return number ? std::to_string(*number) : std::string("-");
    };
    std::string text = "s" + std::to_string(side.sheet) + (side.front ? " front " : " back ")
        + page(side.left) + "|" + page(side.right);
    if (side.collationMark)
        text += " #" + std::to_string(*side.collationMark);
    return text;
}

std::vector<std::string> describe(const std::vector<SheetPlan::Side>& sides)
{
    std::vector<std::string> lines;
    for (const SheetPlan::Side& side : sides)
        lines.push_back(describe(side));
    return lines;
}

TEST(SheetSides, foldedSheetsReadInOrderAndComeInTheDuplexOrder)
{
    // In a booklet the two page numbers on a side add up to the places plus one: 9 for 8 pages, 13
    // for the 12 places that 10 pages need. Places past the last page stay blank, and a wholly
    // blank back is still listed. With frontsThenBacks the backs come in reverse, from the
    // innermost sheet outwards.
    const struct {
        std::int64_t pages;
        DuplexMode duplex;
        std::vector<std::string> sides;
    } cases[] = {
        {8, DuplexMode::printer, {"s1 front 8|1", "s1 back 2|7", "s2 front 6|3", "s2 back 4|5"}},
        {1, DuplexMode::printer, {"s1 front -|1", "s1 back -|-"}},
        {10, DuplexMode::frontsThenBacks,
            {"s1 front -|1", "s2 front 10|3", "s3 front 8|5", "s3 back 6|7", "s2 back 4|9", "s1 back 2|-"}},
        {12, DuplexMode::printerLongEdge,
            {"s1 front 12|1", "s1 back 2|11", "s2 front 10|3", "s2 back 4|9", "s3 front 8|5", "s3 back 6|7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        EXPECT_EQ(describe(planOf(c.pages, bookletPrinted(c.duplex)).sides()), c.sides);
    }
}

TEST(SheetSides, signaturesFollowOneAnotherWithMarksOnTheirOutermostFronts)
{
    SheetOptions options;
    options.sheetsPerSignature = 2;
    // 20 pages in twos give signatures of 2, 2 and 1 sheets. Page numbers run on, so the second
    // covers 9 to 16 and its sides add up to 25. The mark is the signature's number and appears
    // only on its first front.
    const SheetPlan plan = planOf(20, options);
    ASSERT_TRUE(plan.collationMarks);
    EXPECT_EQ(describe(plan.sides()),
        (std::vector<std::string> {"s1 front 8|1 #1", "s1 back 2|7", "s2 front 6|3", "s2 back 4|5",
            "s3 front 16|9 #2", "s3 back 10|15", "s4 front 14|11", "s4 back 12|13", "s5 front 20|17 #3",
            "s5 back 18|19"}));

    options.collationMarks = false;
    for (const SheetPlan::Side& side : planOf(20, options).sides())
        EXPECT_EQ(side.collationMark, std::nullopt);
}

TEST(SheetSides, innerSheetsCreepByThePaperThicknessPerSheet)
{
    SheetOptions options;
    options.sheetsPerSignature = 3;
    std::vector<double> creep;
    for (const SheetPlan::Side& side : planOf(24, options, 0.1).sides())
        creep.push_back(side.creepMM);
    // Each sheet gives its value twice, for front and back, and the count starts again at 0 with
    // the second signature. The exact comparison works because doubling 0.1 gives the same double
    // as 0.2; a fourth sheet's 3 * 0.1 would not equal 0.3.
    EXPECT_EQ(creep, (std::vector<double> {0, 0, 0.1, 0.1, 0.2, 0.2, 0, 0, 0.1, 0.1, 0.2, 0.2}));

    options.creep = false;
    for (const SheetPlan::Side& side : planOf(24, options, 0.1).sides())
        EXPECT_EQ(side.creepMM, 0);
}

} // namespace
