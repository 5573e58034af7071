/*
 * Checks accepting and rejecting suggestions and changing comments, first on a lone block and then
 * through a path into the section tree. An edit answers with an EditOutcome, and the tree
 * functions pass on the outcome of the block edit they run. Refusals are compared with a copy
 * taken beforehand, because a refused edit must leave its target as it was.
 */
#include "model/tree/ProjectTree.h"
#include "model/tree/BlockEdits.h"
#include "support/TreeBuilders.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using testing::block;
using testing::project;
using testing::section;

Suggestion suggestion(std::string id, std::string original, std::string proposed,
    SuggestionStatus status = SuggestionStatus::pending)
{
    Suggestion s;
    s.id = std::move(id);
    s.originalText = std::move(original);
    s.proposedText = std::move(proposed);
    s.status = status;
    return s;
}

Comment comment(std::string id)
{
    Comment c;
    c.id = std::move(id);
    return c;
}

// Builds a block with two pending suggestions at 0 and 1 and an accepted one at 2, all written
// against "Old text". Passing another text makes them stale from the start.
Block reviewed(std::string text)
{
    auto b = block("blk_a", std::move(text));
    b.suggestions.push_back(suggestion("sug_1", "Old text", "New text"));
    b.suggestions.push_back(suggestion("sug_2", "Old text", "Other text"));
    b.suggestions.push_back(suggestion("sug_done", "Old text", "Done", SuggestionStatus::accepted));
    return b;
}

// Accepting one suggestion does not settle its rivals. The second stays pending, but its original
// "Old text" no longer matches the block's "New text", so it now counts as stale.
TEST(ReviewEdits, acceptingReplacesTheWholeText)
{
    auto b = reviewed("Old text");
    EXPECT_EQ(acceptSuggestionEdit(b, "sug_1", false), EditOutcome::done);
    EXPECT_EQ(b.text, "New text");
    EXPECT_EQ(b.suggestions[0].status, SuggestionStatus::accepted);
    EXPECT_EQ(b.suggestions[1].status, SuggestionStatus::pending);
    EXPECT_TRUE(b.isStale(b.suggestions[1])) << "written against the old text";
}

// The block holds é as one code point and the suggestion holds e plus a combining accent, 5 bytes
// against 6. Staleness must therefore compare canonical forms, not bytes.
TEST(ReviewEdits, canonicallyEquivalentTextIsNotStale)
{
    auto b = block("blk_a", "Caf\u00e9");
    b.suggestions.push_back(suggestion("sug_1", "Cafe\u0301", "Bar"));
    EXPECT_EQ(acceptSuggestionEdit(b, "sug_1", false), EditOutcome::done);
    EXPECT_EQ(b.text, "Bar");
}

TEST(ReviewEdits, refusalsChangeNothing)
{
    // The last argument of acceptSuggestionEdit is force. It overrides staleness alone: a settled
    // suggestion still gives notPending and an unknown identifier still gives notFound.
    const struct {
        const char* name;
        const char* text;
        std::function<EditOutcome(Block&)> edit;
        EditOutcome outcome;
    } cases[] = {
        {"accept a settled suggestion", "Old text",
            [](Block& b) { return acceptSuggestionEdit(b, "sug_done", false); }, EditOutcome::notPending},
        {"force does not reopen", "Old text",
            [](Block& b) { return acceptSuggestionEdit(b, "sug_done", true); }, EditOutcome::notPending},
        {"accept a stale suggestion", "Edited",
            [](Block& b) { return acceptSuggestionEdit(b, "sug_1", false); }, EditOutcome::stale},
        {"reject a settled suggestion", "Old text",
            [](Block& b) { return rejectSuggestionEdit(b, "sug_done"); }, EditOutcome::notPending},
        {"accept one the block does not hold", "Old text",
            [](Block& b) { return acceptSuggestionEdit(b, "sug_x", true); }, EditOutcome::notFound},
        {"reject one the block does not hold", "Old text",
            [](Block& b) { return rejectSuggestionEdit(b, "sug_x"); }, EditOutcome::notFound},
    };
    for (const auto& c : cases) {
        auto b = reviewed(c.text);
        const auto before = b;
        EXPECT_EQ(c.edit(b), c.outcome) << c.name;
        EXPECT_EQ(b, before) << c.name;
        // Equal contents are not enough: a refused edit must not have given the block its own copy
        // of the suggestion list either.
        EXPECT_TRUE(b.suggestions.sharesStorageWith(before.suggestions)) << c.name;
    }
}

// Both suggestions are stale here. Rejecting needs no force because it leaves the text alone,
// while accepting replaces "Edited" although the suggestion was written against something else.
TEST(ReviewEdits, forceAcceptsStaleAndRejectingNeverLooksAtTheText)
{
    auto b = reviewed("Edited");
    EXPECT_EQ(rejectSuggestionEdit(b, "sug_2"), EditOutcome::done);
    EXPECT_EQ(b.suggestions[1].status, SuggestionStatus::rejected);
    EXPECT_EQ(b.text, "Edited");
    EXPECT_EQ(acceptSuggestionEdit(b, "sug_1", true), EditOutcome::done);
    EXPECT_EQ(b.text, "New text");
}

TEST(ReviewEdits, aRefusalOfTheEditReachesTheTreeCallerUnchanged)
{
    auto p = project({section("sec_s", {block("blk_0"), reviewed("Old text")})});
    const auto before = p;
    // Section positions from the top level down, then the block's position: the second block of
    // the first section.
    const BlockPath path {{0}, 1};
    EXPECT_EQ(acceptSuggestionAt(p.sections, path, "sug_done", false), EditOutcome::notPending);
    EXPECT_EQ(p, before);

    EXPECT_EQ(acceptSuggestionAt(p.sections, path, "sug_1", false), EditOutcome::done);
    EXPECT_EQ(p.sections[0].blocks[1].text, "New text");
    // The accepted text has made sug_2 stale, yet it can be rejected. A second rejection finds it
    // settled and is refused.
    EXPECT_EQ(rejectSuggestionAt(p.sections, path, "sug_2"), EditOutcome::done);
    EXPECT_EQ(p.sections[0].blocks[1].suggestions[1].status, SuggestionStatus::rejected);
    EXPECT_EQ(rejectSuggestionAt(p.sections, path, "sug_2"), EditOutcome::notPending);
}

TEST(ReviewEdits, commentChangesReachTheFirstCommentWithTheIdentifier)
{
    auto p = project({section("sec_s", {}, {section("sec_child", {block("blk_a")})})});
    auto& held = p.sections[0].children[0].blocks[0];
    held.comments.push_back(comment("cmt_1"));
    held.comments.push_back(comment("cmt_2"));
    held.comments.push_back(comment("cmt_2"));

    // The callbacks receive the block and the position of the comment that was found, so they need
    // no search of their own.
    const auto resolve = [](Block& b, std::size_t i) { b.comments[i].resolved = true; };
    const auto remove = [](Block& b, std::size_t i) { b.comments.erase(i); };
    const BlockPath path {{0, 0}, 0};
    // Of the two comments named cmt_2 only the first is resolved. Removing cmt_1 then shifts them
    // to 0 and 1, which is why the resolved one is expected in front.
    ASSERT_EQ(changeCommentAt(p.sections, path, "cmt_2", resolve), EditOutcome::done);
    ASSERT_EQ(changeCommentAt(p.sections, path, "cmt_1", remove), EditOutcome::done);
    const auto b = *findBlock(p, "blk_a");
    ASSERT_EQ(b.comments.size(), 2u);
    EXPECT_TRUE(b.comments[0].resolved);
    EXPECT_FALSE(b.comments[1].resolved);

    const auto before = p;
    EXPECT_EQ(changeCommentAt(p.sections, path, "cmt_missing", remove), EditOutcome::notFound);
    // The first section has a single child, so {0, 1} leads nowhere. That gives the same outcome
    // as a comment the block lacks.
    EXPECT_EQ(changeCommentAt(p.sections, BlockPath {{0, 1}, 0}, "cmt_2", remove), EditOutcome::notFound);
    EXPECT_EQ(p, before);
}

} // namespace
} // namespace vellory
