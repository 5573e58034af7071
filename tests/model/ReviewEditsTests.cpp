#include "model/BlockEdits.h"
#include "model/ProjectTree.h"
#include "model/StoreReviewEdits.h"
#include "model/TreeBuilders.h"
#include "store/StoreError.h"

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

Block reviewed(std::string text)
{
    auto b = block("blk_a", std::move(text));
    b.suggestions.push_back(suggestion("sug_1", "Old text", "New text"));
    b.suggestions.push_back(suggestion("sug_2", "Old text", "Other text"));
    b.suggestions.push_back(suggestion("sug_done", "Old text", "Done", SuggestionStatus::accepted));
    return b;
}

TEST(ReviewEdits, AcceptingReplacesTheWholeText)
{
    auto b = reviewed("Old text");
    acceptSuggestionEdit(b, "sug_1", false);
    EXPECT_EQ(b.text, "New text");
    EXPECT_EQ(b.suggestions[0].status, SuggestionStatus::accepted);
    EXPECT_EQ(b.suggestions[1].status, SuggestionStatus::pending);
    EXPECT_TRUE(b.isStale(b.suggestions[1])) << "written against the old text";
}

TEST(ReviewEdits, CanonicallyEquivalentTextIsNotStale)
{
    auto b = block("blk_a", "Caf\u00e9");
    b.suggestions.push_back(suggestion("sug_1", "Cafe\u0301", "Bar"));
    acceptSuggestionEdit(b, "sug_1", false);
    EXPECT_EQ(b.text, "Bar");
}

TEST(ReviewEdits, RefusalsChangeNothing)
{
    const struct {
        const char* name;
        const char* text;
        std::function<void(Block&)> edit;
        StoreError error;
        const char* message;
    } cases[] = {
        {"accept a settled suggestion", "Old text",
            [](Block& b) { acceptSuggestionEdit(b, "sug_done", false); }, StoreError::notPending("sug_done"),
            "Suggestion sug_done has already been accepted or rejected."},
        {"force does not reopen", "Old text", [](Block& b) { acceptSuggestionEdit(b, "sug_done", true); },
            StoreError::notPending("sug_done"), "Suggestion sug_done has already been accepted or rejected."},
        {"accept a stale suggestion", "Edited", [](Block& b) { acceptSuggestionEdit(b, "sug_1", false); },
            StoreError::staleSuggestion("sug_1"),
            "Suggestion sug_1 was written against text that has since changed."},
        {"reject a settled suggestion", "Old text", [](Block& b) { rejectSuggestionEdit(b, "sug_done"); },
            StoreError::notPending("sug_done"), "Suggestion sug_done has already been accepted or rejected."},
        {"accept one the block does not hold", "Old text",
            [](Block& b) { acceptSuggestionEdit(b, "sug_x", true); },
            StoreError::notFound("suggestion sug_x"), "Not found: suggestion sug_x"},
        {"reject one the block does not hold", "Old text", [](Block& b) { rejectSuggestionEdit(b, "sug_x"); },
            StoreError::notFound("suggestion sug_x"), "Not found: suggestion sug_x"},
    };
    for (const auto& c : cases) {
        auto b = reviewed(c.text);
        const auto before = b;
        try {
            c.edit(b);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const StoreError& error) {
            EXPECT_EQ(error, c.error) << c.name;
            EXPECT_EQ(error.message(), c.message) << c.name;
            EXPECT_STREQ(error.what(), c.message) << c.name;
        }
        EXPECT_EQ(b, before) << c.name;
        EXPECT_TRUE(b.suggestions.sharesStorageWith(before.suggestions)) << c.name;
    }
}

TEST(ReviewEdits, ForceAcceptsStaleAndRejectingNeverLooksAtTheText)
{
    auto b = reviewed("Edited");
    rejectSuggestionEdit(b, "sug_2");
    EXPECT_EQ(b.suggestions[1].status, SuggestionStatus::rejected);
    EXPECT_EQ(b.text, "Edited");
    acceptSuggestionEdit(b, "sug_1", true);
    EXPECT_EQ(b.text, "New text");
}

TEST(ReviewEdits, AnErrorOfTheEditReachesTheTreeCallerUnchanged)
{
    auto p = project({section("sec_s", {block("blk_0"), reviewed("Old text")})});
    const auto before = p;
    const BlockPosition position {"sec_s", 1};
    EXPECT_THROW(acceptSuggestionInTree(p.sections, position, "sug_done", false), StoreError);
    EXPECT_EQ(p, before);

    EXPECT_TRUE(acceptSuggestionInTree(p.sections, position, "sug_1", false));
    EXPECT_EQ(p.sections[0].blocks[1].text, "New text");
    EXPECT_TRUE(rejectSuggestionInTree(p.sections, position, "sug_2"));
    EXPECT_EQ(p.sections[0].blocks[1].suggestions[1].status, SuggestionStatus::rejected);
    EXPECT_THROW(rejectSuggestionInTree(p.sections, position, "sug_2"), StoreError);
}

TEST(ReviewEdits, CommentChangesReachTheFirstCommentWithTheIdentifier)
{
    auto p = project({section("sec_s", {}, {section("sec_child", {block("blk_a")})})});
    auto& held = p.sections[0].children[0].blocks[0];
    held.comments.push_back(comment("cmt_1"));
    held.comments.push_back(comment("cmt_2"));
    held.comments.push_back(comment("cmt_2"));

    const auto resolve = [](Block& b, std::size_t i) { b.comments[i].resolved = true; };
    const auto remove = [](Block& b, std::size_t i) { b.comments.erase(i); };
    ASSERT_TRUE(updateComment(p, "blk_a", "cmt_2", resolve));
    ASSERT_TRUE(updateComment(p, "blk_a", "cmt_1", remove));
    const auto b = *findBlock(p, "blk_a");
    ASSERT_EQ(b.comments.size(), 2u);
    EXPECT_TRUE(b.comments[0].resolved);
    EXPECT_FALSE(b.comments[1].resolved);

    const auto before = p;
    EXPECT_TRUE(updateComment(p, "blk_a", "cmt_missing", remove)) << "the block is there";
    EXPECT_FALSE(updateComment(p, "blk_missing", "cmt_2", remove));
    EXPECT_EQ(p, before);
}

} // namespace
} // namespace vellory
