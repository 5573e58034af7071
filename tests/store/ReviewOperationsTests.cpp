/*
 * Exercises suggestions and comments on blocks: adding, accepting, rejecting, resolving and
 * deleting, with their refusals, undo names and author cleaning. A suggestion keeps its proposal
 * and the text it was written against beside the block. Accepting compares that original with the
 * block's current text, and replaces the text when they match or when forced. Many changes run
 * through the fixture's step, which hands back a refusal as a value, while direct calls throw it.
 * Where a test checks that nothing changed, it first flushes pending saves and clears undo, so
 * earlier edits do not count.
 */
#include "model/tree/ProjectTree.h"
#include "store/BlockOperations.h"
#include "store/OperationsFixture.h"
#include "store/ReviewAuthor.h"
#include "store/ReviewOperations.h"

#include <gtest/gtest.h>

using namespace storetest;

namespace {

class ReviewOperationsTest : public OperationsTest {
protected:
    // Returns a copy of the block as it is now, so call it again after an edit. The ID must exist
    // in the project, because the lookup result is dereferenced directly.
    Block blockNamed(std::string_view id) const { return *findBlock(project(), id); }

    // Goes from the suggestion's ID to the ID of its block, then searches that block's list. Tests
    // use it to read the stored status, since a suggestion returned earlier by addSuggestion does
    // not follow later changes.
    Suggestion suggestion(std::string_view id) const
    {
        const auto holder = blockNamed(*blockIDForSuggestion(project(), id));
        for (const auto& suggestion : holder.suggestions)
            if (suggestion.id == id)
                return suggestion;
        throw std::logic_error("no suggestion");
    }
};

TEST_F(ReviewOperationsTest, refusalsNameWhatIsMissingOrSettled)
{
    // Settles sug_first for the cases that need a finished suggestion. One of them accepts it with
    // force, which overrides changed text but not a settled status.
    store->review().reject("sug_first");
    store->flushDirty();
    undo->removeAllActions();
    // The messages tell two failures apart. An ID found nowhere is named alone, as in "Not found:
    // blk_missing"; an ID that exists but belongs to another kind of object is preceded by the
    // kind that was wanted, as in "Not found: block prj_aaaaaaaa".
    expectRefusals({
        {"suggest on a block no project holds",
            [](LibraryStore& s) { s.review().addSuggestion("blk_missing", "Claude", "x", ""); },
            "Not found: blk_missing"},
        {"suggest by a project ID",
            [](LibraryStore& s) { s.review().addSuggestion("prj_aaaaaaaa", "Claude", "x", ""); },
            "Not found: block prj_aaaaaaaa"},
        {"suggest on a scene break",
            [](LibraryStore& s) { s.review().addSuggestion("blk_break", "Claude", "x", ""); },
            "A scene break block has no text to change."},
        {"comment on a block no project holds",
            [](LibraryStore& s) { s.review().addComment("blk_missing", "You", "Hm."); },
            "Not found: blk_missing"},
        {"comment by a project ID",
            [](LibraryStore& s) { s.review().addComment("prj_aaaaaaaa", "You", "Hm."); },
            "Not found: block prj_aaaaaaaa"},
        {"empty comment, checked before the lookup",
            [](LibraryStore& s) { s.review().addComment("blk_missing", "You", " \n\t "); },
            "A comment needs text."},
        {"resolve a comment no project holds",
            [](LibraryStore& s) { s.review().setCommentResolved("cmt_missing", true); },
            "Not found: cmt_missing"},
        {"delete a comment by a suggestion's ID",
            [](LibraryStore& s) { s.review().deleteComment("sug_first"); }, "Not found: comment sug_first"},
        {"accept a suggestion no project holds",
            [](LibraryStore& s) { s.review().accept("sug_missing", false); }, "Not found: sug_missing"},
        {"accept by a comment's ID", [](LibraryStore& s) { s.review().accept("cmt_first", false); },
            "Not found: suggestion cmt_first"},
        {"reject by a comment's ID", [](LibraryStore& s) { s.review().reject("cmt_first"); },
            "Not found: suggestion cmt_first"},
        {"accept a settled suggestion", [](LibraryStore& s) { s.review().accept("sug_first", true); },
            "Suggestion sug_first has already been accepted or rejected."},
        {"reject a settled suggestion", [](LibraryStore& s) { s.review().reject("sug_first"); },
            "Suggestion sug_first has already been accepted or rejected."},
        {"accept all in a block", [](LibraryStore& s) { s.review().acceptAll("blk_hello", true); },
            "Not found: section blk_hello"},
        {"accept all in a project", [](LibraryStore& s) { s.review().acceptAll("prj_aaaaaaaa", true); },
            "Not found: section prj_aaaaaaaa"},
        {"accept all in a section no project holds",
            [](LibraryStore& s) { s.review().acceptAll("sec_missing", true); }, "Not found: sec_missing"},
    });
}

TEST_F(ReviewOperationsTest, suggestionsAreKeptBesideTheTextUntilAccepted)
{
    Suggestion made;
    step([&](LibraryStore& s) {
        made = s.review().addSuggestion("blk_brief", "Claude", "A ferry at dawn", "Lighter.");
    });
    EXPECT_EQ(undo->undoActionName(), "Add Suggestion");
    EXPECT_TRUE(made.id.starts_with("sug_"));
    EXPECT_EQ(made.status, SuggestionStatus::pending);
    // No original was passed, so the block's text at that moment is recorded. The later accept
    // succeeds without force because the text still equals it.
    EXPECT_EQ(made.originalText.str(), "A ferry at night");
    EXPECT_EQ(blockNamed("blk_brief").text.str(), "A ferry at night");
    EXPECT_EQ(blockNamed("blk_brief").suggestions.back(), made);

    // An unchanged or empty proposal is kept; refusing it is the tool's business.
    EXPECT_NO_THROW(store->review().addSuggestion("blk_hello", "Claude", "Hello world", ""));
    EXPECT_NO_THROW(store->review().addSuggestion("blk_hello", "Claude", "", ""));

    step([&](LibraryStore& s) { s.review().accept(made.id, false); });
    EXPECT_EQ(undo->undoActionName(), "Accept Suggestion");
    EXPECT_EQ(blockNamed("blk_brief").text.str(), "A ferry at dawn");
    EXPECT_EQ(suggestion(made.id).status, SuggestionStatus::accepted);
}

TEST_F(ReviewOperationsTest, aGivenOriginalIsWhatAcceptanceComparesWith)
{
    // The last argument replaces the block's own text as the original. The two differ here, so the
    // first accept is refused although nobody has edited the block since.
    const auto made = store->review().addSuggestion("blk_emoji", "Claude", "ab", "", "a😀b!");
    EXPECT_EQ(made.originalText.str(), "a😀b!");
    EXPECT_THROW(store->review().accept(made.id, false), StoreError);
    // Bringing the block to exactly the given original is enough to make the same suggestion
    // acceptable.
    store->blocks().update("blk_emoji", "a😀b!", std::nullopt, true);
    store->review().accept(made.id, false);
    EXPECT_EQ(blockNamed("blk_emoji").text.str(), "ab");
}

TEST_F(ReviewOperationsTest, staleSuggestionsNeedForce)
{
    // sug_first was written against "Hello world", so this edit makes it stale.
    store->blocks().update("blk_hello", "Hello there", std::nullopt, true);
    store->flushDirty();
    undo->removeAllActions();
    const auto before = store->projects();

    const auto failure = step([](LibraryStore& s) { s.review().accept("sug_first", false); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "Suggestion sug_first was written against text that has since changed.");
    expectUntouched(before);

    // Force replaces the whole text with the proposal and merges nothing, so "there" is lost.
    step([](LibraryStore& s) { s.review().accept("sug_first", true); });
    EXPECT_EQ(blockNamed("blk_hello").text.str(), "Hello, wide world");
    EXPECT_EQ(suggestion("sug_first").status, SuggestionStatus::accepted);
}

TEST_F(ReviewOperationsTest, rejectingNeverTouchesTheText)
{
    // The text changes first to show that rejecting, unlike accepting, needs no match with the
    // original.
    store->blocks().update("blk_hello", "Changed", std::nullopt, true);
    step([](LibraryStore& s) { s.review().reject("sug_first"); });
    EXPECT_EQ(undo->undoActionName(), "Reject Suggestion");
    EXPECT_EQ(suggestion("sug_first").status, SuggestionStatus::rejected);
    EXPECT_EQ(blockNamed("blk_hello").text.str(), "Changed");
}

TEST_F(ReviewOperationsTest, acceptAllTakesTheFirstOfTwoRivalsAndSkipsTheOther)
{
    // Both suggestions on this block were written against "Hello world". Accepting the first
    // changes the text to "Hello, wide world", which makes the second stale before its turn comes.
    const auto rival = store->review().addSuggestion("blk_hello", "Gemini", "Goodbye world", "");
    store->review().addSuggestion("blk_land", "Claude", "They landed at last.", "");
    // Adding suggestions leaves undo steps behind. They must go, or the canUndo check below would
    // find them.
    undo->removeAllActions();
    AcceptAllResult result;
    step([&](LibraryStore& s) { result = s.review().acceptAll("sec_part", false); });
    // The result holds the number accepted, then the number skipped. The section's own blocks
    // offer nothing to accept, and a run that accepts nothing leaves no undo step.
    EXPECT_EQ(result, (AcceptAllResult {0, 0}));
    EXPECT_FALSE(undo->canUndo());

    step([&](LibraryStore& s) { result = s.review().acceptAll("sec_one", false); });
    EXPECT_EQ(result, (AcceptAllResult {1, 1}));
    EXPECT_EQ(undo->undoActionName(), "Accept All Suggestions");
    EXPECT_EQ(blockNamed("blk_hello").text.str(), "Hello, wide world");
    EXPECT_EQ(suggestion("sug_first").status, SuggestionStatus::accepted);
    // A skipped suggestion stays pending, so it can still be accepted with force or rejected
    // later.
    EXPECT_EQ(suggestion(rival.id).status, SuggestionStatus::pending);
    // The child section was not in scope.
    EXPECT_EQ(blockNamed("blk_land").text.str(), "They landed.");

    // The one left behind is stale now; forcing it applies it.
    const auto failure = step([&](LibraryStore& s) { s.review().accept(rival.id, false); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(
        failure->message(), "Suggestion " + rival.id + " was written against text that has since changed.");
    store->review().accept(rival.id, true);
    EXPECT_EQ(blockNamed("blk_hello").text.str(), "Goodbye world");

    // The first undo takes back the forced accept and the second the whole accept-all; the refused
    // accept between them left no step. Undo restores the suggestion's status along with the text.
    undo->undo();
    undo->undo();
    EXPECT_EQ(blockNamed("blk_hello").text.str(), "Hello world");
    EXPECT_EQ(suggestion("sug_first").status, SuggestionStatus::pending);
}

TEST_F(ReviewOperationsTest, acceptAllWithSubsectionsGoesInReadingOrder)
{
    store->review().addSuggestion("blk_land", "Claude", "They landed at last.", "");
    // The same section gave 0 and 0 without its subsections. With them the walk reaches blk_hello
    // in sec_one and blk_land in the section below that.
    EXPECT_EQ(store->review().acceptAll("sec_part", true), (AcceptAllResult {2, 0}));
    EXPECT_EQ(blockNamed("blk_land").text.str(), "They landed at last.");
}

TEST_F(ReviewOperationsTest, commentsAreTrimmedAndResolvedBothWays)
{
    Comment made;
    step([&](LibraryStore& s) {
        // Space is trimmed at both ends while the double space inside stays. A scene break takes
        // comments, although it refuses suggestions for having no text.
        made = s.review().addComment("blk_break", "You", "\n  Keep the  break.  \n");
    });
    EXPECT_EQ(undo->undoActionName(), "Add Comment");
    EXPECT_EQ(made.text, "Keep the  break.");
    EXPECT_FALSE(made.resolved);
    EXPECT_EQ(blockNamed("blk_break").comments.back(), made);

    step([&](LibraryStore& s) { s.review().setCommentResolved(made.id, true); });
    EXPECT_EQ(undo->undoActionName(), "Resolve Comment");
    store->flushDirty();
    undo->removeAllActions();
    const auto before = store->projects();
    // Resolving a comment that is already resolved is accepted quietly and must change nothing.
    step([&](LibraryStore& s) { s.review().setCommentResolved(made.id, true); });
    expectUntouched(before);

    // One call serves both directions, and the undo name follows the value passed: true gives
    // "Resolve Comment", false "Reopen Comment".
    step([&](LibraryStore& s) { s.review().setCommentResolved(made.id, false); });
    EXPECT_EQ(undo->undoActionName(), "Reopen Comment");
    step([&](LibraryStore& s) { s.review().deleteComment("cmt_first"); });
    EXPECT_EQ(undo->undoActionName(), "Delete Comment");
    EXPECT_TRUE(blockNamed("blk_hello").comments.empty());
}

TEST_F(ReviewOperationsTest, authorsNamedByClientsAreCleanedAndCut)
{
    struct Case {
        std::string given;
        std::string stored;
    };
    // Direction marks, control characters and line separators are dropped, then the ends are
    // trimmed. Only the escape character itself goes, so the printable "[31m" after it stays. The
    // cut at 64 counts characters as a reader sees them: after 63 x's the family emoji is the 64th
    // and is kept whole, although several code points form it.
    const std::vector<Case> cases {
        {"Claude", "Claude"},
        {"  Claude Desktop \n", "Claude Desktop"},
        {"Evil\u202Eedoc\u202C", "Eviledoc"},
        {"a\u2066b\u2069c\u200Fd", "abcd"},
        {"line\nbreak\x07\x1b[31m", "linebreak[31m"},
        {"\u2028Para\u2029", "Para"},
        {"Émile 😀", "Émile 😀"},
        {std::string(100, 'x'), std::string(64, 'x')},
        {std::string(63, 'x') + "👩‍👩‍👧", std::string(63, 'x') + "👩‍👩‍👧"},
    };
    for (const auto& c : cases) {
        // Adds the given name to a failure's output, since all cases share one assertion.
        SCOPED_TRACE(c.given);
        EXPECT_EQ(reviewAuthor(c.given), c.stored);
    }
    // Adding a suggestion or a comment cleans the author itself, so callers can pass the raw name.
    EXPECT_EQ(store->review().addSuggestion("blk_hello", "Bot\u202E", "x", "").author, "Bot");
    // The literal is split because B is a hexadecimal digit: written in one piece, the escape
    // would take it in as part of its number.
    EXPECT_EQ(store->review()
                  .addComment("blk_hello",
                      "\x1b"
                      "Bot",
                      "Hm.")
                  .author,
        "Bot");
    // The stored comment carries the cleaned name too, not just the returned copy.
    EXPECT_EQ(blockNamed("blk_hello").comments.back().author, "Bot");
}

} // namespace
