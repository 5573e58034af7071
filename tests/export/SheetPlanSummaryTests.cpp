/*
 * Checks the figures and the sentence a sheet plan derives from its signatures. The plans are put
 * together by hand, so counts and wording are tested apart from the planner's choices and
 * refusals. The automatic signature size is a static function and is tested on page counts alone.
 */
#include "export/sheets/SheetPlan.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vellory;

namespace {

// A plan whose signatures run on from page 1 and sheet 1, as the planner lays them out.
SheetPlan planOf(std::int64_t bookPages, std::vector<std::int64_t> sheetsPerSignature)
{
    SheetPlan plan;
    plan.bookPages = bookPages;
    std::int64_t page = 1, sheet = 1;
    for (std::int64_t sheets : sheetsPerSignature) {
        // The number is the size before the push plus one. For {4, 4, 2} the signatures start on
        // pages 1, 17 and 33 and on sheets 1, 5 and 9.
        plan.signatures.push_back(
            {static_cast<std::int64_t>(plan.signatures.size()) + 1, sheets, page, sheet});
        // A sheet folded once carries four pages, two on each side.
        page += 4 * sheets;
        sheet += sheets;
    }
    return plan;
}

} // namespace

TEST(SheetPlan, automaticSignatureSizeLeavesTheFewestBlankPagesLargerWinningTies)
{
    // 61 pages take 4 sheets: those signatures fill 64 pages and leave 3 blank, while 3 sheets
    // would fill 72 and 5 would fill 80. 60 pages divide evenly into signatures of 3 or 5 sheets,
    // and the larger wins.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases {{-5, 1}, {0, 1}, {1, 1}, {4, 1}, {5, 2},
        {12, 3}, {13, 4}, {36, 3}, {40, 5}, {48, 4}, {60, 5}, {61, 4}};
    for (const auto& [pages, sheets] : cases)
        EXPECT_EQ(SheetPlan::automaticSheetsPerSignature(pages), sheets) << pages << " pages";
}

TEST(SheetPlan, derivedCountsFollowTheSignatures)
{
    // Ten sheets hold 40 pages, so 3 stay blank, and the last signature ends on page 40, past the
    // book's 37.
    const SheetPlan plan = planOf(37, {4, 4, 2});
    EXPECT_EQ(plan.sheetCount(), 10);
    EXPECT_EQ(plan.blankPages(), 3);
    EXPECT_EQ(plan.signatures[1].pages(), 16);
    EXPECT_EQ(plan.signatures[2].firstPage, 33);
    EXPECT_EQ(plan.signatures[2].lastPage(), 40);
    EXPECT_EQ(plan.signatures[2].firstSheet, 9);
}

TEST(SheetPlan, summaryNamesRunsOfEqualSignaturesAndHowToPrint)
{
    SheetPlan plan = planOf(40, {4, 4, 2});
    EXPECT_EQ(plan.summary(),
        "40 pages in 2 signatures of 16 pages and 1 of 8 pages. Print 10 A4 sheets on both sides, flipping "
        "on "
        "the short edge. The first page of the file says how; it is not part of the book.");

    plan = planOf(1, {1});
    plan.duplex = DuplexMode::frontsThenBacks;
    plan.sheetSize = SheetSize::letter;
    plan.instructions = false;
    EXPECT_EQ(plan.summary(),
        "1 page in 1 signature of 4 pages, with 3 blank pages at the end. Print the fronts of 1 US Letter "
        "sheet, "
        "then the backs.");

    // Twelve sheets hold 48 pages, which leaves a single blank and tests the singular wording.
    plan = planOf(47, {3, 3, 4, 2});
    plan.binding = BindingStyle::signatures;
    plan.duplex = DuplexMode::printerLongEdge;
    plan.instructions = false;
    EXPECT_EQ(plan.summary(),
        "47 pages in 2 signatures of 12 pages and 1 of 16 pages and 1 of 8 pages, with 1 blank page at the "
        "end. "
        "Print 12 A4 sheets on both sides, flipping on the long edge.");

    plan = planOf(48, {12});
    plan.binding = BindingStyle::booklet;
    plan.sheetSize = SheetSize::a3;
    plan.instructions = false;
    EXPECT_EQ(plan.summary(),
        "48 pages as a single booklet of 48 pages. Print 12 A3 sheets on both sides, flipping on the short "
        "edge.");
}
