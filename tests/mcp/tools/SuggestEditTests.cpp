/*
 * Drives the suggest_edit tool through call and failure, then compares the JSON it returns with
 * what the store holds afterwards. The tool leaves a block's text alone and appends a suggestion
 * to it, so the checks read the newest suggestion and the unchanged text side by side. Expected
 * refusals are compared word for word. The tests share the fixture's store, undo stack and call
 * log, and blocks are fetched again after a call because the helpers hand out copies.
 */
#include "ToolsTestSupport.h"
#include "model/tree/ProjectTree.h"
#include "store/BlockOperations.h"
#include "store/ReviewOperations.h"

namespace toolstest {
namespace {

class SuggestEdit : public ToolsTest {
protected:
    // Sets a block's text in the store, outside any undo step.
    void setText(const std::string& blockID, const std::string& text)
    {
        store->blocks().setText(blockID, text);
    }

    // Goes through the owning project to reach the block and returns a copy, so a Block fetched
    // before a call does not show what that call changed. The ID must exist: neither the owner nor
    // the project is checked before it is dereferenced.
    Block block(const std::string& blockID) const
    {
        const auto owner = store->findOwningProjectID(blockID);
        return *findBlock(*store->findProject(*owner), blockID);
    }

    // The proposed text of the suggestion the call made.
    std::string proposal(const std::string& arguments)
    {
        // The call has to succeed, since the result's JSON is dereferenced unchecked. The block is
        // read from the store only after the call, and the returned ID must belong to the last
        // suggestion, which shows that new ones are appended.
        const ToolResult result = call("suggest_edit", arguments);
        const JSONValue& object = *result.jsonValue();
        const std::string blockID = *object.find("block_id")->stringValue();
        const std::string suggestionID = *object.find("suggestion_id")->stringValue();
        EXPECT_TRUE(suggestionID.starts_with("sug_"));
        const Block changed = block(blockID);
        EXPECT_EQ(changed.suggestions.back().id, suggestionID);
        return std::string(changed.suggestions.back().proposedText.str());
    }
};

TEST_F(SuggestEdit, FindAndReplaceChangesTheOnePassage)
{
    setText("blk_ferry222", "The ferry left at dawn; caf\u00e9 closed.");
    const std::pair<std::string, std::string> cases[] = {
        {R"({"block_id": "blk_ferry222", "find": "at dawn", "replace": "at noon"})",
            "The ferry left at noon; caf\u00e9 closed."},
        {R"({"block_id": "blk_ferry222", "find": " at dawn", "replace": ""})",
            "The ferry left; caf\u00e9 closed."},
        // A find written in decomposed form matches the composed text.
        {R"({"block_id": "blk_ferry222", "find": "cafe\u0301", "replace": "bar"})",
            "The ferry left at dawn; bar closed."},
        {R"({"block_id": "blk_ferry222", "text": "The ferry left at dawn; caf\u00e9 closed. "})",
            "The ferry left at dawn; caf\u00e9 closed. "},
        {R"({"block_id": "blk_ferry222", "text": "", "replace": "ignored"})", ""},
    };
    // The cases share one block, so suggestions pile up on it. Each case still starts from the
    // same sentence because a pending suggestion does not touch the text.
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(proposal(arguments), expected) << arguments;
    // The block itself waits for the author.
    EXPECT_EQ(block("blk_ferry222").text, "The ferry left at dawn; caf\u00e9 closed.");
}

TEST_F(SuggestEdit, OverlappingOccurrencesCountOnce)
{
    // "aa" in "aaa": the search goes on after the end of the first match.
    EXPECT_EQ(proposal(R"({"block_id": "blk_ferry333", "find": "aa", "replace": "b"})"), "ba");
    // In "aaaa" the matches start at 0 and 2, which makes two. Counting overlaps would also find
    // one at 1 and report three.
    setText("blk_ferry333", "aaaa");
    EXPECT_EQ(failure("suggest_edit", R"({"block_id": "blk_ferry333", "find": "aa", "replace": "b"})"),
        "The find text occurs 2 times in the block. Include more context so it matches once.");
}

TEST_F(SuggestEdit, WholeCharactersOnly)
{
    setText("blk_ferry222", "Cafe\u0301 and cafe.");
    // The e of the decomposed é is not a character of its own; only the second cafe matches.
    EXPECT_EQ(
        proposal(R"({"block_id": "blk_ferry222", "find": "cafe", "replace": "bar"})"), "Cafe\u0301 and bar.");
    setText("blk_ferry222", "Waves \U0001F30A\U0001F30A crash.");
    EXPECT_EQ(proposal(R"({"block_id": "blk_ferry222", "find": "\ud83c\udf0a crash", "replace": "!"})"),
        "Waves \U0001F30A!.");
}

TEST_F(SuggestEdit, RefusalsChangeNothing)
{
    // Spliced into the expected message for "Dawn", which fails because the search respects case.
    // It has to equal the text the fixture gives blk_ferry222.
    const std::string current = "The ferry left at dawn.";
    // An argument counts as passed even when it is empty: text with an empty find is refused as
    // both, and an empty find with a replace gets a message of its own. The scene break fails
    // differently by route: a full text is refused for the kind of block, while a find is searched
    // in its empty text, so that message ends right after the colon and space.
    const std::pair<std::string, std::string> cases[] = {
        {R"({})", "Missing required argument 'block_id'."},
        {R"({"block_id": "sec_ferry222", "text": "x"})",
            "'sec_ferry222' is not a block ID (they start with blk_)."},
        {R"({"block_id": "blk_gone2222", "text": "x"})",
            "No block with ID blk_gone2222. Call get_project for the outline or get_section for block IDs."},
        {R"({"block_id": "blk_ferry222", "text": "x", "find": ""})",
            "Pass text or find and replace, not both."},
        {R"({"block_id": "blk_ferry222", "find": "dawn"})", "With find, also pass replace (empty to cut)."},
        {R"({"block_id": "blk_ferry222", "find": "", "replace": "x"})", "find must not be empty."},
        {R"({"block_id": "blk_ferry222", "find": "Dawn", "replace": "x"})",
            "The block does not contain the find text. Its current text is: " + current},
        {R"({"block_id": "blk_ferry222", "replace": "x"})",
            "Pass text (the full replacement) or find and replace."},
        {R"({"block_id": "blk_ferry222", "text": "The ferry left at dawn."})",
            "The proposed text is the same as the block's current text."},
        {R"({"block_id": "blk_ferry222", "find": "dawn", "replace": "dawn"})",
            "The proposed text is the same as the block's current text."},
        {R"({"block_id": "blk_ferry222", "text": 5})", "Argument 'text' must be a string, not a number."},
        {R"({"block_id": "blk_brek2aaa", "text": "Storm."})", "A scene break block has no text to change."},
        {R"({"block_id": "blk_brek2aaa", "find": "x", "replace": "y"})",
            "The block does not contain the find text. Its current text is: "},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(failure("suggest_edit", arguments), expected) << arguments;
    // Checked once after the loop, so a suggestion or undo step left behind by any of the refusals
    // would show here.
    EXPECT_TRUE(block("blk_ferry222").suggestions.empty());
    EXPECT_TRUE(block("blk_brek2aaa").suggestions.empty());
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(SuggestEdit, TheSuggestionIsPendingByTheClientAndUndoneUnderItsName)
{
    // The third argument names the client. It carries a right-to-left override and a line break,
    // and the author stored below has neither.
    const ToolResult result = call("suggest_edit",
        R"({"block_id": "blk_ferry222", "text": "The ferry sailed."})", "Claude \u202Eevil\n");
    const std::string suggestionID = *result.jsonValue()->find("suggestion_id")->stringValue();
    // Comparing the whole text fails on an extra key as well as on a wrong value. The suggestion's
    // ID is generated for the call, so it is taken from the result and spliced in.
    EXPECT_EQ(result.jsonValue()->compactText(),
        R"({"block_id":"blk_ferry222","suggestion_id":")" + suggestionID + R"("})");
    const Suggestion made = block("blk_ferry222").suggestions.back();
    EXPECT_EQ(made.status, SuggestionStatus::pending);
    EXPECT_EQ(made.author, "Claude evil");
    EXPECT_EQ(made.originalText, "The ferry left at dawn.");
    EXPECT_EQ(made.rationale, "");
    EXPECT_FALSE(lastEntry().readOnly);
    // Order matters in this comparison: the new suggestion comes first, then the block it belongs
    // to.
    EXPECT_EQ(lastEntry().objectIDs, (std::vector<std::string> {suggestionID, "blk_ferry222"}));
    EXPECT_EQ(lastEntry().projectID, "prj_ferry222");

    ASSERT_TRUE(undo->canUndo());
    EXPECT_EQ(undo->undoActionName(), "Add Suggestion");
    undo->undo();
    EXPECT_TRUE(block("blk_ferry222").suggestions.empty());
}

TEST_F(SuggestEdit, CompetingSuggestionsGoStaleWhenOneIsAccepted)
{
    // Both suggestions are made against "The ferry left at dawn.", so neither proposal contains
    // the other's change. The accept must come after the second call, or that one would start from
    // the new text and not be stale.
    const ToolResult first = call("suggest_edit",
        R"({"block_id": "blk_ferry222", "find": "dawn", "replace": "dusk", "rationale": "Night crossing."})");
    call("suggest_edit", R"({"block_id": "blk_ferry222", "find": "ferry", "replace": "boat"})");
    store->review().accept(*first.jsonValue()->find("suggestion_id")->stringValue(), false);
    const Block accepted = block("blk_ferry222");
    EXPECT_EQ(accepted.text, "The ferry left at dusk.");
    // Accepting leaves the suggestion in the list, so index 0 is still the first call's and index
    // 1 the competing one.
    EXPECT_EQ(accepted.suggestions[0].rationale, "Night crossing.");
    EXPECT_TRUE(accepted.isStale(accepted.suggestions[1]));
}

} // namespace
} // namespace toolstest
