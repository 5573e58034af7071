/*
 * Covers the two page tools: set_page_setup, which stores a project's page and its default
 * layouts, and get_page_plan, which works out pages and sheets from the options of one call and
 * stores nothing. The tests fix the order inside set_page_setup. Ranges are checked first, then
 * the page is stored, then the layout is handled, so a range refusal changes nothing while a
 * layout refusal leaves the new page in place. Most tests use the ferry project because it starts
 * without a page of its own.
 */
#include "ToolsTestSupport.h"
#include "model/records/PageSetupRules.h"
#include "model/tree/ProjectTree.h"

namespace toolstest {
namespace {

using Object = JSONValue::Object;

class PageTools : public ToolsTest {
protected:
    // Empty until the project has a page of its own. The page is returned by value, so it is read
    // afresh at each call.
    std::optional<PageSetup> ferryPage() const { return store->findProject("prj_ferry222")->page; }
};

TEST_F(PageTools, SetPageSetupAsGoldenAnswers)
{
    // Each call changes the page that the earlier ones stored. The sizes are tried alone, by trim
    // name, as a custom trim and as a trim together with a height; then come the layout options,
    // with and without layout_for. The closing get_project shows the sum of what was accepted.
    expectAnswers("pages/set_page_setup.json",
        {
            // The ferry has no page of its own: the default becomes its own.
            {"set_page_setup", R"({"project_id": "prj_ferry222"})"},
            {"set_page_setup", R"({"project_id": "prj_ferry222", "width_mm": 200})"},
            {"set_page_setup", R"({"project_id": "prj_ferry222", "trim": "letter"})"},
            {"set_page_setup", R"({"project_id": "prj_ferry222", "trim": "custom"})"},
            {"set_page_setup", R"({"project_id": "prj_ferry222", "trim": "a5", "height_mm": 200})"},
            {"set_page_setup",
                R"({"project_id": "prj_ferry222", "margin_mm": 20, "margin_inside_mm": 25, "bleed_mm": 3,)"
                R"( "paper_thickness_mm": 0.05, "chapters_open_recto": true})"},
            {"set_page_setup", R"({"project_id": "prj_ferry222", "facing_pages": true})"},
            {"set_page_setup",
                R"({"project_id": "prj_ferry222", "default_layout": "text_left_picture_right"})"},
            {"set_page_setup",
                R"({"project_id": "prj_ferry222", "layout_for": "chapter", "default_layout": "picture_left_text_right",)"
                R"( "picture_fit": "margins", "text_alignment": "left"})"},
            {"set_page_setup",
                R"({"project_id": "prj_ferry222", "layout_for": "chapter", "text_position": "bottom"})"},
            {"set_page_setup",
                R"({"project_id": "prj_ferry222", "layout_for": "page", "picture_crop": "fit"})"},
            {"set_page_setup", R"({"project_id": "prj_ferry222", "default_layout": "flow"})"},
            {"set_page_setup",
                R"({"project_id": "prj_ferry222", "default_layout": "flow", "picture_fit": "bleed"})"},
            {"set_page_setup", R"({"project_id": "prj_gone2222"})"},
            {"get_project", R"({"project_id": "prj_ferry222"})"},
        });
}

TEST_F(PageTools, RangesAreClosedAndARefusalStoresNothing)
{
    // The values are kept as text and pasted into the JSON, so a number reaches the parser just as
    // written. They sit on the limits themselves, 50 and 500 for a width, since both ends of a
    // range are allowed.
    const std::pair<std::string, std::string> accepted[] = {
        {"width_mm", "50"},
        {"width_mm", "500"},
        {"height_mm", "50"},
        {"margin_mm", "5"},
        {"margin_mm", "60"},
        {"margin_outside_mm", "60"},
        {"bleed_mm", "0"},
        {"bleed_mm", "10"},
        {"paper_thickness_mm", "0.05"},
        {"paper_thickness_mm", "0.5"},
    };
    for (const auto& [name, value] : accepted)
        EXPECT_NO_THROW(
            call("set_page_setup", R"({"project_id": "prj_ferry222", ")" + name + R"(": )" + value + "}"))
            << name << " " << value;

    // Taken after the accepted calls, so it already holds the values they stored.
    const Project before = *store->findProject("prj_ferry222");
    // Each value lies just outside its range. The sentence must repeat it unrounded, 500.04 and
    // not 500, and show a whole number without decimals, as in "got 4."
    const std::tuple<std::string, std::string, std::string> refused[] = {
        {"width_mm", "49.9", "Argument 'width_mm' must be between 50 and 500; got 49.9."},
        {"height_mm", "500.04", "Argument 'height_mm' must be between 50 and 500; got 500.04."},
        {"margin_top_mm", "60.5", "Argument 'margin_top_mm' must be between 5 and 60; got 60.5."},
        {"margin_bottom_mm", "4", "Argument 'margin_bottom_mm' must be between 5 and 60; got 4."},
        {"bleed_mm", "10.5", "Argument 'bleed_mm' must be between 0 and 10; got 10.5."},
        {"paper_thickness_mm", "0.04", "Argument 'paper_thickness_mm' must be between 0.05 and 0.5; got 0.04."},
    };
    // A valid margin_mm of 7 travels with each bad value. The accepted calls left the margins at
    // other values, so a 7 stored before the refusal would show in the comparison at the end.
    for (const auto& [name, value, message] : refused) {
        EXPECT_EQ(failure("set_page_setup",
                      R"({"project_id": "prj_ferry222", "margin_mm": 7, ")" + name + R"(": )" + value + "}"),
            message);
    }
    // The first refusal in the order of the checks wins.
    EXPECT_EQ(failure("set_page_setup", R"({"project_id": "prj_ferry222", "bleed_mm": 11, "width_mm": 10})"),
        "Argument 'width_mm' must be between 50 and 500; got 10.");
    EXPECT_EQ(*store->findProject("prj_ferry222"), before);
}

TEST_F(PageTools, StoringTheDefaultIsOneStepAndAnEqualPageNone)
{
    ASSERT_FALSE(ferryPage());
    call("set_page_setup", R"({"project_id": "prj_ferry222"})");
    ASSERT_TRUE(ferryPage());
    EXPECT_EQ(ferryPage()->trim, TrimSize::a4);
    EXPECT_EQ(undo->undoActionName(), "Change Page Setup");
    // Clears the step made by the first call, so canUndo below speaks for the second call alone.
    undo->removeAllActions();
    // The stored default already has facing_pages off. The call succeeds, but the page stays equal
    // and no step is recorded.
    call("set_page_setup", R"({"project_id": "prj_ferry222", "facing_pages": false})");
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(PageTools, ALayoutRefusalComesAfterThePageWasStored)
{
    // The bleed is valid and can be stored. The picture option is the part that fails, because the
    // ferry's text flows and no two-page layout is passed with it.
    const JSONValue refused
        = JSONValue::parse(R"({"project_id": "prj_ferry222", "bleed_mm": 2, "picture_fit": "margins"})");
    EXPECT_EQ(failure("set_page_setup", refused.compactText()),
        "picture_fit, picture_crop, text_position, text_alignment apply to a two-page layout, not to flowing "
        "text.");
    // The bleed stays although the call failed, and it can be undone under the usual name. A range
    // refusal, by contrast, comes before anything is stored.
    EXPECT_EQ(ferryPage()->bleedMM, 2);
    EXPECT_EQ(undo->undoActionName(), "Change Page Setup");
}

TEST_F(PageTools, ApplyToAllMakesEverySectionOfTheKindFollowTheDefault)
{
    // The sample's spread has a layout of its own.
    call("set_page_setup",
        R"({"project_id": "prj_sampe2ab", "default_layout": "text_left_picture_right", "apply_to_all": true})");
    const Project sample = *store->findProject("prj_sampe2ab");
    // An empty layout means that the section follows the default for its kind. apply_to_all works
    // by clearing the spread's own layout, not by copying the new one into it.
    EXPECT_FALSE(findSectionInTree(sample.sections, "sec_sprd2aaa")->layout);
    // No layout_for was passed, and the default was stored for spreads.
    EXPECT_EQ(
        sample.page->layouts.at(SectionKind::spread), (SectionLayout {LayoutKind::textLeftPictureRight}));
    EXPECT_EQ(undo->undoActionName(), "Use Layout for All");
    call("set_page_setup",
        R"({"project_id": "prj_sampe2ab", "layout_for": "page", "text_alignment": "left"})");
    // Only the alignment was passed, yet a complete layout is stored for the page kind, with the
    // two-page kind, fit, crop and position filled in.
    EXPECT_EQ(store->findProject("prj_sampe2ab")->page->layouts.at(SectionKind::page),
        (SectionLayout {LayoutKind::textLeftPictureRight, PictureFit::bleed, PictureCrop::fill,
            TextPosition::third, LayoutTextAlignment::left}));
    // Without apply_to_all the step has a different name, since just the default changes and no
    // section does.
    EXPECT_EQ(undo->undoActionName(), "Change Default Layout");
}

TEST_F(PageTools, GetPagePlanAsGoldenAnswers)
{
    // With a focused project, even the empty argument object has something to plan. The ferry call
    // names its own project and is not affected.
    session->setFocusedProjectID("prj_sampe2ab");
    expectAnswers("pages/get_page_plan.json",
        {
            {"get_page_plan", "{}"},
            {"get_page_plan",
                R"({"section_id": "sec_chap2aaa", "print_as": "sheets", "binding": "booklet"})"},
            {"get_page_plan",
                R"({"project_id": "prj_ferry222", "preset": "paperback", "title_page": false})"},
            {"get_page_plan", R"({"print_as": "pages", "duplex": "printer"})"},
            {"get_page_plan", R"({"section_id": "sec_gone2222"})"},
            {"get_page_plan",
                R"({"print_as": "sheets", "binding": "booklet", "font_size": 28, "margin_mm": 60})"},
        });
}

TEST_F(PageTools, SheetsAreListedOnlyWhenPrintingOnSheets)
{
    // Kept to show at the end that planning left the project as it was.
    const Project before = *store->findProject("prj_sampe2ab");
    const JSONValue pages = json("get_page_plan", R"({"project_id": "prj_sampe2ab"})");
    EXPECT_EQ(pages.find("sheets"), nullptr);
    const auto pageCount = pages.find("page_count")->intValue();
    // page_count has to agree with the number of pages listed.
    EXPECT_EQ(pageCount, static_cast<std::int64_t>(pages.find("pages")->arrayValue()->size()));

    const JSONValue sheets = json("get_page_plan",
        R"({"project_id": "prj_sampe2ab", "print_as": "sheets", "sheets_per_signature": 1})");
    const JSONValue* plan = sheets.find("sheets");
    // Stops the test here, because the plan is dereferenced in the lines that follow.
    ASSERT_NE(plan, nullptr);
    const auto sheetCount = *plan->find("sheet_count")->intValue();
    // A folded sheet carries four pages, and whatever the text does not fill is blank. Ten pages,
    // for example, need three sheets, so 4 * 3 - 10 leaves two blank.
    EXPECT_EQ(*plan->find("blank_pages_at_end")->intValue(), 4 * sheetCount - *pageCount);
    const auto& signatures = *plan->find("signatures")->arrayValue();
    // With one sheet per signature, the two counts must be equal.
    EXPECT_EQ(static_cast<std::int64_t>(signatures.size()), sheetCount);
    // The last signature ends at the last real page; the blank pages after it are not counted in
    // last_page.
    EXPECT_EQ(*signatures.back().find("last_page")->intValue(), *pageCount);
    // Nothing is stored: the plan is of this call's options alone.
    EXPECT_EQ(*store->findProject("prj_sampe2ab"), before);
}

TEST_F(PageTools, PagesThatCannotGoOnSheetsEndTheCallWithThePlannersSentence)
{
    // A page of 400 mm is within the allowed 50 to 500, so it is stored without complaint. The
    // trouble starts only on sheets: two such pages side by side need 800 mm, far more than A4
    // offers.
    call("set_page_setup", R"({"project_id": "prj_ferry222", "width_mm": 400, "height_mm": 400})");
    const std::string message = failure(
        "get_page_plan", R"({"project_id": "prj_ferry222", "print_as": "sheets", "sheet_size": "a4"})");
    EXPECT_EQ(message, "A A4 sheet cannot hold two 400 × 400 mm pages side by side. Choose a larger sheet.");
    // The log entry must hold the same sentence that the client was given.
    EXPECT_EQ(lastEntry().error, message);
}

} // namespace
} // namespace toolstest
