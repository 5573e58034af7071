/*
 * Runs the planner on page sizes, page counts and options, and checks the plan it returns or the
 * sentence it refuses with. A sheet must first hold two pages side by side; the page count is then
 * divided into signatures, and marks, creep and warnings follow from the result. The helpers build
 * the inputs and reduce a plan to its sheet counts or a refusal to its text, so that most cases
 * fit on one line.
 */
#include "export/ExportError.h"
#include "export/sheets/SheetPlan.h"
#include "model/records/TrimSizeText.h"

#include <gtest/gtest.h>

using namespace vellory;

namespace {

PageSetup pageOf(TrimSize trim, double paperThicknessMM = 0.1)
{
    PageSetup page;
    page.trim = trim;
    page.paperThicknessMM = paperThicknessMM;
    return page;
}

SheetOptions signaturesOf(std::optional<std::int64_t> sheets, LastSignature last = LastSignature::smaller)
{
    SheetOptions options;
    options.sheetsPerSignature = sheets;
    options.lastSignature = last;
    return options;
}

SheetOptions booklet()
{
    SheetOptions options;
    options.binding = BindingStyle::booklet;
    return options;
}

std::vector<std::int64_t> sheetsOf(const SheetPlan& plan)
{
    std::vector<std::int64_t> sheets;
    for (const SheetPlan::Signature& signature : plan.signatures)
        sheets.push_back(signature.sheets);
    return sheets;
}

// The sentence the planner refuses with, or an empty text when it plans.
std::string refusal(std::int64_t pages, const PageSetup& page, const SheetOptions& options)
{
    try {
        SheetPlan::plan(pages, page, options, false);
    } catch (const ExportError& error) {
        // Checked here so that every refusal a test provokes must also be of this kind, not only
        // carry the right words.
        EXPECT_EQ(error.kind(), ExportError::Kind::cannotImpose);
        return error.message();
    }
    return {};
}

} // namespace

TEST(SheetSize, holdsTwoPagesWithinAMillimetreAcrossAndHalfAMillimetreDown)
{
    struct Case {
        TrimSize trim;
        bool a4, a3, letter, tabloid;
    };
    // Two A5 pages measure 296 by 210 mm and fit A4 turned sideways, 297 by 210. At 149 by 210.5
    // the pair is 298 by 210.5, exactly at both tolerances; at 149.1 it is 298.2 across and too
    // wide. Two A4 pages are 297 mm high, more than the 279.4 of a tabloid sheet.
    const Case cases[] = {
        {TrimSize::a4, false, true, false, false},
        {TrimSize::a5, true, true, false, true},
        {TrimSize::letter, false, false, false, true},
        {TrimSize::custom(149, 210.5), true, true, false, true},
        {TrimSize::custom(149.1, 210), false, true, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(holdsTwo(SheetSize::a4, c.trim), c.a4) << label(c.trim);
        EXPECT_EQ(holdsTwo(SheetSize::a3, c.trim), c.a3) << label(c.trim);
        EXPECT_EQ(holdsTwo(SheetSize::letter, c.trim), c.letter) << label(c.trim);
        EXPECT_EQ(holdsTwo(SheetSize::tabloid, c.trim), c.tabloid) << label(c.trim);
    }
    EXPECT_EQ(smallestHolding(TrimSize::a4), SheetSize::a3);
    EXPECT_EQ(smallestHolding(TrimSize::a5), SheetSize::a4);
    EXPECT_EQ(smallestHolding(TrimSize::letter), SheetSize::tabloid);
    // A4 would hold this pair too, but US Letter has the smaller area.
    EXPECT_EQ(smallestHolding(TrimSize::custom(100, 150)), SheetSize::letter);
    EXPECT_EQ(smallestHolding(TrimSize::custom(300, 400)), std::nullopt);
}

TEST(SheetPlan, refusesWithTheSentenceThatSaysWhatToChooseInstead)
{
    EXPECT_EQ(refusal(20, pageOf(TrimSize::custom(300, 400)), {}),
        "No sheet size holds two 300 \u00D7 400 mm pages side by side. Choose a smaller page, or print as "
        "pages.");

    // With a sheet chosen, the sentence names that sheet and suggests one that would do. If none
    // would, as for the 300 by 400 mm page below, it can only ask for a larger one.
    SheetOptions onA4;
    onA4.sheetSize = SheetSize::a4;
    EXPECT_EQ(refusal(20, pageOf(TrimSize::a4), onA4),
        "A A4 sheet cannot hold two A4 pages side by side. Choose A3.");
    onA4.sheetSize = SheetSize::letter;
    EXPECT_EQ(refusal(20, pageOf(TrimSize::custom(300, 400)), onA4),
        "A US Letter sheet cannot hold two 300 \u00D7 400 mm pages side by side. Choose a larger sheet.");

    // 48 pages fill exactly the 12 sheets a booklet may have, so this one is planned and the
    // refusal is empty. One page more needs a thirteenth sheet.
    EXPECT_EQ(refusal(48, pageOf(TrimSize::a5), booklet()), "");
    EXPECT_EQ(refusal(49, pageOf(TrimSize::a5), booklet()),
        "A single booklet of 49 pages needs 13 sheets, and more than 12 will not fold flat. Use sewn "
        "signatures.");
}

TEST(SheetPlan, aThirtySevenPageA5BookInSignaturesOfFourSheetsOnA4)
{
    SheetOptions options = signaturesOf(4);
    // 37 pages need 10 sheets, as 9 hold only 36. Two signatures take 4 each and the last takes
    // the 2 left over, starting on page 33 and sheet 9. No sheet size is chosen, so the planner
    // picks A4 itself.
    const SheetPlan plan = SheetPlan::plan(37, pageOf(TrimSize::a5, 0.12), options, false);
    EXPECT_EQ(plan.sheetSize, SheetSize::a4);
    EXPECT_EQ(
        plan.signatures, (std::vector<SheetPlan::Signature> {{1, 4, 1, 1}, {2, 4, 17, 5}, {3, 2, 33, 9}}));
    EXPECT_EQ(plan.blankPages(), 3);
    EXPECT_TRUE(plan.collationMarks);
    EXPECT_DOUBLE_EQ(plan.creepPerSheetMM, 0.12);
    EXPECT_TRUE(plan.warnings.empty()) << "A5 is within a millimetre of half an A4 sheet";
    EXPECT_EQ(plan.summary(),
        "37 pages in 2 signatures of 16 pages and 1 of 8 pages, with 3 blank pages at the end. Print 10 A4 "
        "sheets "
        "on both sides, flipping on the short edge. The first page of the file says how; it is not part of "
        "the "
        "book.");
}

TEST(SheetPlan, signaturesFollowTheChosenSizeAndTheLastSignatureRule)
{
    struct Case {
        std::int64_t pages;
        SheetOptions options;
        std::vector<std::int64_t> sheets;
    };
    // 20 pages need 5 sheets: in fours that leaves a last signature of 1, or of 4 when padded.
    // Sizes outside 1 to 8 are brought to the nearest bound, so 0 and -3 act as 1, and 20 acts as
    // 8, giving {8, 2} for 40 pages. A booklet is not held to 8 and puts all 12 sheets in one
    // signature. Page counts of 0 or less still give one sheet.
    const Case cases[] = {
        {30, signaturesOf(4), {4, 4}},
        {30, signaturesOf(4, LastSignature::padded), {4, 4}},
        {20, signaturesOf(4), {4, 1}},
        {20, signaturesOf(4, LastSignature::padded), {4, 4}},
        {8, signaturesOf(0), {1, 1}},
        {8, signaturesOf(-3), {1, 1}},
        {40, signaturesOf(20), {8, 2}},
        {40, signaturesOf(std::nullopt), {5, 5}},
        {13, signaturesOf(std::nullopt), {4}},
        {0, signaturesOf(std::nullopt), {1}},
        {-4, signaturesOf(std::nullopt), {1}},
        {48, booklet(), {12}},
        {5, booklet(), {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheetsOf(SheetPlan::plan(c.pages, pageOf(TrimSize::a5), c.options, false)), c.sheets)
            << c.pages << " pages";

    // An empty book is planned as one page, so the sheet's other three count as blank.
    const SheetPlan empty = SheetPlan::plan(0, pageOf(TrimSize::a5), {}, false);
    EXPECT_EQ(empty.bookPages, 1);
    EXPECT_EQ(empty.blankPages(), 3);
    EXPECT_TRUE(
        empty.summary().starts_with("1 page in 1 signature of 4 pages, with 3 blank pages at the end"));
}

TEST(SheetPlan, collationMarksAreAutomaticUnlessChosen)
{
    // Left unset, the marks depend on the number of signatures: 12 pages make one and get none, 30
    // pages in fours make two and get them. An explicit choice wins both ways.
    const PageSetup a5 = pageOf(TrimSize::a5);
    EXPECT_FALSE(SheetPlan::plan(12, a5, {}, false).collationMarks);
    EXPECT_TRUE(SheetPlan::plan(30, a5, signaturesOf(4), false).collationMarks);
    SheetOptions off = signaturesOf(4);
    off.collationMarks = false;
    EXPECT_FALSE(SheetPlan::plan(30, a5, off, false).collationMarks);
    SheetOptions on;
    on.collationMarks = true;
    EXPECT_TRUE(SheetPlan::plan(12, a5, on, false).collationMarks);
}

TEST(SheetPlan, copiesTheOptionsAndTakesCreepFromTheNormalisedPaper)
{
    SheetOptions options;
    options.duplex = DuplexMode::frontsThenBacks;
    options.instructions = false;
    options.binding = BindingStyle::booklet;
    // The setup goes in with paper 3 mm thick, so the planner has to limit the value itself; creep
    // is still on at this point.
    const SheetPlan plan = SheetPlan::plan(16, pageOf(TrimSize::a5, 3), options, false);
    EXPECT_EQ(plan.duplex, DuplexMode::frontsThenBacks);
    EXPECT_FALSE(plan.instructions);
    EXPECT_EQ(plan.binding, BindingStyle::booklet);
    EXPECT_EQ(plan.creepPerSheetMM, 0.5) << "paper thicker than 0.5 mm is brought inside its bounds";
    options.creep = false;
    EXPECT_EQ(SheetPlan::plan(16, pageOf(TrimSize::a5, 0.2), options, false).creepPerSheetMM, 0);
}

TEST(SheetPlan, warnsAboutTrimmingBeforeWarningAboutBleedingPictures)
{
    const std::string trimWarning
        = "The pages are smaller than half a A3 sheet: once the book is bound, trim the "
          "head, the foot and the fore-edge to A5.";
    const std::string bleedWarning
        = "Pictures that reach the edge of the page will have a thin white border, "
          "because home printers leave 3 to 5 mm unprinted at the edge of the sheet.";
    SheetOptions onA3;
    onA3.sheetSize = SheetSize::a3;
    // Comparing with a vector of one element also fails on any extra warning. Two A5 pages leave
    // room to spare on A3, so trimming is advised, and that warning stands alone even when
    // pictures bleed. On A4 the pair fills the sheet, and only the bleed warning can appear.
    EXPECT_EQ(SheetPlan::plan(16, pageOf(TrimSize::a5), onA3, false).warnings, std::vector {trimWarning});
    EXPECT_EQ(SheetPlan::plan(16, pageOf(TrimSize::a5), onA3, true).warnings, std::vector {trimWarning});
    EXPECT_EQ(SheetPlan::plan(16, pageOf(TrimSize::a5), {}, true).warnings, std::vector {bleedWarning});
    EXPECT_TRUE(SheetPlan::plan(16, pageOf(TrimSize::a5), {}, false).warnings.empty());
}
