/*
 * Builds page plans by hand and checks what they report: the summary sentence, the first page of a
 * section, equality and the raw names of two enums. Each test starts from a run of numbered pages
 * and then changes only the fields it is about. No planner runs, so a failure points at the plan
 * type itself.
 */
#include "export/sheets/PagePlan.h"

#include <gtest/gtest.h>

using namespace vellory;

namespace {

using Reason = PagePlan::Blank::Reason;

PagePlan planOf(std::int64_t pageCount, TrimSize trim = TrimSize::a5)
{
    PagePlan plan;
    plan.page.trim = trim;
    // Page n sits at index n - 1, and the tests rely on it: pages[4] is page 5.
    for (std::int64_t number = 1; number <= pageCount; ++number) {
        PagePlan::Page page;
        page.number = number;
        page.side = pageSideForPage(number);
        plan.pages.push_back(page);
    }
    return plan;
}

PagePlan::Blank blankFor(std::int64_t page, Reason reason)
{
    return {page, reason, std::nullopt, "This page is left empty."};
}

} // namespace

TEST(PagePlan, summaryCountsPagesAndNamesFacingBleedBlanksAndOverflow)
{
    PagePlan plan = planOf(48);
    plan.page.facingPages = true;
    plan.page.bleedMM = 3;
    plan.blanks = {blankFor(2, Reason::opensRecto), blankFor(10, Reason::opensRecto)};
    EXPECT_EQ(plan.summary(), "48 A5 pages, facing, 3 mm bleed, 2 blank.");

    // 3.25 is exact in binary, so this is a true tie; the expected 3.3 rounds it up, where
    // printf's %.1f would give 3.2.
    plan.page.bleedMM = 3.25;
    plan.overflow = {{"sec_a", 2, 9, "Cut."}, {"sec_b", 1, 9, "Cut."}, {"sec_c", 5, 9, "Cut."}};
    EXPECT_EQ(plan.summary(), "48 A5 pages, facing, 3.3 mm bleed, 2 blank, 3 with text that does not fit.");

    EXPECT_EQ(planOf(1, TrimSize::a4).summary(), "1 A4 page.");
    PagePlan empty = planOf(1, TrimSize::letter);
    // The lone page is itself the blank one, and the sentence then leaves the count of blanks out.
    empty.blanks = {blankFor(1, Reason::nothingToPrint)};
    EXPECT_EQ(empty.summary(), "1 US Letter page.");
    EXPECT_EQ(planOf(2, TrimSize::custom(215.94, 279.4)).summary(), "2 215.9 \u00D7 279.4 mm pages.");
}

TEST(PagePlan, firstPageIsTheEarliestPageASectionStartsOn)
{
    PagePlan plan = planOf(10);
    plan.pages[4].starts = {"sec_a"};
    plan.pages[8].starts = {"sec_b", "sec_a"};
    EXPECT_EQ(plan.firstPage("sec_a"), 5);
    EXPECT_EQ(plan.firstPage("sec_b"), 9);
    EXPECT_EQ(plan.firstPage("sec_c"), std::nullopt);
    EXPECT_EQ(plan.pageCount(), 10);
}

TEST(PagePlan, comparesEveryFieldOfEveryPage)
{
    PagePlan a = planOf(3);
    PagePlan b = a;
    EXPECT_EQ(a, b);
    b.pages[2].bleeds = true;
    EXPECT_NE(a, b);
    b = a;
    // Even a SheetPlan holding nothing but defaults must differ from having been given none.
    b.sheets = SheetPlan {};
    EXPECT_NE(a, b);
    EXPECT_EQ(rawValue(PagePlan::Page::Content::titlePage), "title_page");
    EXPECT_EQ(fromRawValue<PagePlan::Blank::Reason>("nothing_to_print"), Reason::nothingToPrint);
}
