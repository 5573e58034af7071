/*
 * Follows comments and suggestions through the tools that add, list and resolve them. The golden
 * test plays one long sequence of calls against a single store, so the order of its rows matters.
 * The others look behind the answers, at the stored comment, the undo action names and the way
 * long block text is shortened in the list.
 */
#include "ToolsTestSupport.h"
#include "platform/text/Text.h"
#include "store/BlockOperations.h"

namespace toolstest {
namespace {

using Object = JSONValue::Object;

class ReviewList : public ToolsTest { };

TEST_F(ReviewList, CommentsAndTheReviewListAsGoldenAnswers)
{
    // The first list call names neither a project nor a section, so a project is put in focus
    // before it.
    session->setFocusedProjectID("prj_sampe2ab");
    // Later rows build on earlier ones: the suggestion for blk_page2aaa must exist before
    // update_block changes its text, and cmt_open2aaa is resolved twice to record the answer for a
    // comment that is already resolved.
    expectAnswers("review/comments.json",
        {
            {"add_comment", R"({"block_id": "blk_scen2aaa", "text": "  Which dawn?\n"})"},
            {"add_comment", R"({"block_id": "blk_scen2aaa", "text": " \n\t "})"},
            {"add_comment", R"({"block_id": "sec_scen2aaa", "text": "x"})"},
            {"add_comment", R"({"block_id": "blk_gone2222", "text": "x"})"},
            {"suggest_edit",
                R"({"block_id": "blk_page2aaa", "text": "A gull on the railing.", "rationale": "Rhythm."})"},
            {"list_review_items", "{}"},
            {"list_review_items", R"({"include_resolved": true, "author": "Claude"})"},
            {"list_review_items", R"({"author": "Nobody"})"},
            // The section wins over project_id; its subsections are included, its siblings are not.
            {"list_review_items", R"({"project_id": "prj_ferry222", "section_id": "sec_chap2aaa"})"},
            {"list_review_items", R"({"section_id": "sec_scen2aaa", "include_resolved": true})"},
            {"list_review_items", R"({"project_id": "prj_ferry222"})"},
            {"resolve_comment", R"({"comment_id": "cmt_open2aaa"})"},
            {"resolve_comment", R"({"comment_id": "cmt_open2aaa"})"},
            {"resolve_comment", R"({"comment_id": "cmt_done2aaa", "resolved": false})"},
            {"resolve_comment", R"({"comment_id": "blk_para2aaa"})"},
            {"resolve_comment", R"({"comment_id": "cmt_gone2222"})"},
            {"list_review_items", R"({"section_id": "sec_chap2aaa"})"},
            // Written against text that has since changed: stale, with the text it was written against.
            {"update_block", R"({"block_id": "blk_page2aaa", "text": "A gull."})"},
            {"list_review_items", R"({"section_id": "sec_page2aaa"})"},
        });
}

TEST_F(ReviewList, TheCommentIsTheClientsAndUndoneUnderItsName)
{
    const JSONValue added = json("add_comment", R"({"block_id": "blk_ferry222", "text": "Too early?"})");
    // A copy taken before the calls below, so it keeps the comment's identifier but does not show
    // later changes to the comment.
    const Block block = store->findProject("prj_ferry222")->sections[0].blocks[0];
    ASSERT_EQ(block.comments.size(), 1u);
    EXPECT_EQ(block.comments[0].author, "Claude");
    EXPECT_EQ(block.comments[0].id, *added.find("comment_id")->stringValue());
    EXPECT_EQ(undo->undoActionName(), "Add Comment");
    call("resolve_comment", R"({"comment_id": ")" + block.comments[0].id + R"("})");
    EXPECT_EQ(undo->undoActionName(), "Resolve Comment");
    call("resolve_comment", R"({"comment_id": ")" + block.comments[0].id + R"(", "resolved": false})");
    // One tool serves both directions, and the undo name follows the resolved argument, which
    // stands for true when left out.
    EXPECT_EQ(undo->undoActionName(), "Reopen Comment");
}

TEST_F(ReviewList, ExcerptsStopAt120CharactersWithoutCuttingOne)
{
    // Each 👩‍👩‍👧 is one character made of five code points; é is e and a combining accent.
    const std::string family = "\U0001F469\u200D\U0001F469\u200D\U0001F467";
    const auto repeated = [](const std::string& unit, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += unit;
        return text;
    };
    // In the fourth case 119 letters and the family make exactly 120 characters, so the family
    // stays whole and only the b goes. In the fifth, 120 accented letters are 240 code points,
    // which shows that the limit does not count code points.
    const std::pair<std::string, std::string> cases[] = {
        {repeated("a", 119), repeated("a", 119)},
        {repeated("a", 120), repeated("a", 120)},
        {repeated("a", 121), repeated("a", 120)},
        {repeated("a", 119) + family + "b", repeated("a", 119) + family},
        {repeated("e\u0301", 121), repeated("e\u0301", 120)},
        {"", ""},
    };
    for (const auto& [text, excerpt] : cases) {
        // The same block is reused, so comments pile up on it from one case to the next.
        store->blocks().update("blk_ferry222", text, std::nullopt, false);
        call("add_comment", R"({"block_id": "blk_ferry222", "text": "x"})");
        // Kept in a named value because the reference on the next line points into it.
        const JSONValue items = json("list_review_items", R"({"project_id": "prj_ferry222"})");
        // Any of the block's comments would do: the excerpt is taken from the block's present text
        // and not from the text at the time of the comment.
        const JSONValue& first = items.find("comments")->arrayValue()->front();
        EXPECT_EQ(*first.find("block_excerpt")->stringValue(), excerpt) << text::graphemeCount(text);
    }
}

} // namespace
} // namespace toolstest
