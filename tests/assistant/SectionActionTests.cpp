/*
 * Runs section reviews from the service call to their effect on the library, with a scripted fake
 * in place of the real endpoint. A test scripts an answer, performs the action on a section of the
 * fixture's project, then looks at the request sent, the comments on the blocks, the outcome and
 * the receipts. Where the library has to change while a request is under way, the answer is held:
 * the test waits for the request, edits the store and then releases the answer.
 */
#include "assistant/WorkFixture.h"
#include "platform/json/JSONValue.h"
#include "store/BlockOperations.h"
#include "support/EnvironmentOverride.h"

using namespace vellory;
using namespace vellory::testing;

namespace {

// Joins the words with single spaces and puts none at the ends, so words(5000) holds exactly 5000
// words and the limit can be tested to the word.
std::string words(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += i ? " word" : "word";
    return text;
}

struct SectionActions : WorkFixture {
    SectionActions()
    {
        // This section mixes blocks that are sent with blocks that are not. The heading and the
        // two paragraphs go out; the blank block, the note, the illustration and the text of the
        // child section stay behind.
        auto review = section("sec_a",
            {block("blk_h", "Dawn ", BlockKind::heading), block("blk_blank", " \n "),
                block("blk_p1", " The ferry left. "), block("blk_n", "a note", BlockKind::note),
                block("blk_ill", "A fox", BlockKind::illustration), block("blk_p2", "It was cold.")},
            {section("sec_child", {block("blk_c", "Child text.")})});
        review.title = "Crossing";
        review.synopsis = "The night crossing.";
        // The two other sections sit at the edges. The only block directly in sec_empty is an
        // illustration, with readable text just in its child, and sec_long holds 3 × 5000 = 15000
        // words.
        addProject({review,
            section("sec_empty", {block("blk_e1", "brief", BlockKind::illustration)},
                {section("sec_deep", {block("blk_d", "Only below.")})}),
            section("sec_long",
                {block("blk_l1", words(5000)), block("blk_l2", words(5000)), block("blk_l3", words(5000))})});
    }

    // Reads the body that was sent back into a request, so the tests can compare fields instead of
    // JSON text.
    AssistantAPI::SectionRequest sentSection(std::size_t index) const
    {
        return AssistantAPI::SectionRequest::fromJSON(
            JSONValue::parse(requestsTo("/v1/sections").at(index).body));
    }

    // Looks the block up again at every call, so a list taken after an undo or a late answer shows
    // the block as it is then.
    std::vector<std::string> commentTexts(const std::string& blockID) const
    {
        std::vector<std::string> texts;
        for (const auto& comment : blockNow(blockID).comments)
            texts.push_back(comment.text);
        return texts;
    }
};

} // namespace

TEST_F(SectionActions, theRequestListsTheReadableBlocksAsStoredWithTheBookButNoSurroundingText)
{
    fake.script("/v1/sections", {answer(R"({"type":"none"})", 2, 98)});
    ASSERT_TRUE(run(service->sectionActions().perform("review_section", "sec_a")).succeeded());

    const auto sent = sentSection(0);
    EXPECT_EQ(sent.action, "review_section");
    EXPECT_EQ(sent.model, "standard");
    // A UUID written out with its hyphens has 36 characters. The value differs from run to run, so
    // the length is what can be compared.
    EXPECT_EQ(sent.requestID.size(), 36u);
    // The spaces around the text are sent as stored, "Dawn " with its last one. They matter for
    // deciding whether a block is blank, not for what is sent.
    EXPECT_EQ(sent.blocks,
        (std::vector<AssistantAPI::SectionRequest::BlockInfo> {{"blk_h", "heading", "Dawn "},
            {"blk_p1", "paragraph", " The ferry left. "}, {"blk_p2", "paragraph", "It was cold."}}));
    EXPECT_EQ(sent.context.before, "");
    EXPECT_EQ(sent.context.after, "");
    EXPECT_EQ(sent.context.section,
        (AssistantAPI::Context::SectionInfo {"Crossing", "chapter", "The night crossing."}));
    ASSERT_EQ(service->receipts().size(), 1u);
    // For a section action the receipt's blockID holds the id of the section.
    EXPECT_EQ(service->receipts()[0].blockID, "sec_a");
    EXPECT_EQ(service->receipts()[0].note, "Nothing to remark on");
}

TEST_F(SectionActions, aSectionAtTheWordLimitIsSentAndOneWordMoreIsRefusedInTheAuthorsDigits)
{
    // Exactly 15000 words still go out, so the limit is inclusive. The message " Fine. " reaches
    // the outcome trimmed.
    fake.script("/v1/sections", {answer(R"({"type":"none","message":" Fine. "})", 30, 70)});
    const auto outcome = std::move(run(service->sectionActions().perform("review_section", "sec_long"))).get();
    EXPECT_EQ(outcome, AssistantService::Outcome::nothing("Fine."));
    EXPECT_EQ(sentSection(0).blocks.size(), 3u);

    // One word more in the last block makes 5000 + 5000 + 5001 = 15001, the smallest count that is
    // refused.
    store.blocks().setText("blk_l3", words(5001));
    struct Case {
        const char* locale;
        const char* count;
        const char* limit;
    };
    // The locale decides how thousands are grouped in the message: a comma for en_US, a point for
    // de_DE. C and POSIX, which define no grouping of their own, get the comma too.
    for (const auto& c :
        {Case {"en_US.UTF-8", "15,001", "15,000"}, Case {"de_DE.UTF-8", "15.001", "15.000"},
            Case {"C", "15,001", "15,000"}, Case {"POSIX", "15,001", "15,000"}}) {
        EnvironmentOverride environment;
        environment.set("LC_ALL", c.locale);
        EXPECT_EQ(failureOf(run(service->sectionActions().perform("review_section", "sec_long"))),
            std::string("This section has ") + c.count + " words; Review Section takes at most " + c.limit
                + ". Split it into shorter sections.")
            << c.locale;
    }
    // LC_ALL outranks LC_NUMERIC, so it has to be unset before the second can take effect. The
    // value also carries an "@euro" modifier, which must not stop the German grouping from being
    // found.
    EnvironmentOverride numericOnly;
    numericOnly.set("LC_ALL", std::nullopt);
    numericOnly.set("LC_NUMERIC", "de_DE.UTF-8@euro");
    EXPECT_NE(
        failureOf(run(service->sectionActions().perform("review_section", "sec_long"))).find("15.001 words"),
        std::string::npos);
    // The five refusals above added neither a request nor a receipt; the one of each comes from
    // the review that was sent at the start.
    EXPECT_EQ(requestsTo("/v1/sections").size(), 1u);
    EXPECT_EQ(service->receipts().size(), 1u);
}

TEST_F(SectionActions, aSectionWithoutReadableTextOfItsOwnIsRefused)
{
    // Three refusals for three reasons: no readable text directly in the section, although its
    // child has some; an unknown section; and an unknown action. All are settled before anything
    // is sent.
    EXPECT_EQ(failureOf(run(service->sectionActions().perform("review_section", "sec_empty"))),
        "There is no text in this section for the assistant to read.");
    EXPECT_EQ(failureOf(run(service->sectionActions().perform("review_section", "sec_gone"))),
        "That section no longer exists.");
    EXPECT_EQ(failureOf(run(service->sectionActions().perform("pacing", "sec_a"))),
        "The assistant no longer offers that action.");
    EXPECT_TRUE(requestsTo("/v1/sections").empty());
    EXPECT_TRUE(service->receipts().empty());
}

TEST_F(SectionActions, onlyBlocksThatWereSentAreCommentedEachCommentItsOwnUndoStep)
{
    // Two of these six remarks survive, both on blk_p1. The others name a block that was not sent,
    // a block of the child section or an unknown id, or, for blk_p2, have a text of nothing but
    // spaces. " Slow. " is trimmed on the way in.
    fake.script("/v1/sections",
        {answer(R"({"type":"comments","comments":[
            {"block":"blk_p1","text":" Slow. "},{"block":"blk_blank","text":"Blank?"},{"block":"blk_c","text":"Child?"},
            {"block":"blk_p1","text":"Cut the adverb."},{"block":"blk_p2","text":"  "},{"block":"blk_nope","text":"Who?"}]})",
            2, 98)});
    const auto outcome = std::move(run(service->sectionActions().perform("review_section", "sec_a"))).get();
    queue.runPending();

    EXPECT_EQ(commentTexts("blk_p1"), (std::vector<std::string> {"Slow.", "Cut the adverb."}));
    EXPECT_TRUE(blockNow("blk_blank").comments.empty());
    EXPECT_TRUE(blockNow("blk_c").comments.empty());
    EXPECT_TRUE(blockNow("blk_p2").comments.empty());
    ASSERT_EQ(outcome.kind, AssistantService::Outcome::Kind::comments);
    EXPECT_EQ(outcome.ids.size(), 2u);
    EXPECT_EQ(blockNow("blk_p1").comments[0].author, "Vellory Assistant");
    EXPECT_EQ(service->receipts()[0].note, "2 comments added");
    // One undo takes back the later comment and leaves the first. The next step on the stack is
    // again "Add Comment", so the two were not grouped.
    undo->undo();
    EXPECT_EQ(commentTexts("blk_p1"), std::vector<std::string> {"Slow."});
    EXPECT_EQ(undo->undoActionName(), "Add Comment");
}

TEST_F(SectionActions, theRemarkOnTheWholeSectionGoesFirstOnTheFirstSentBlockStillThere)
{
    const auto held = HTTPResponse {200, {{"Content-Type", "application/json"}},
        R"({"result":{"type":"comments","overall":"  Tense drifts. ","comments":[{"block":"blk_p2","text":"Good."}]},"credits":{"charged":2,"balance":98}})"};
    fake.script("/v1/sections", {Answer::hold(held)});
    const auto result = start(service->sectionActions().perform("review_section", "sec_a"));
    // The block may be removed only once the request has arrived. Removed earlier, blk_h would not
    // be among the sent blocks, and the remark would have no missing block to step over on its way
    // to blk_p1.
    ASSERT_TRUE(fake.waitForRequests(1, patience));
    store.blocks().remove("blk_h", false);
    fake.release();
    const auto outcome = std::move(finish(result)).get();

    EXPECT_EQ(commentTexts("blk_p1"), std::vector<std::string> {"On the whole section: Tense drifts."});
    EXPECT_EQ(commentTexts("blk_p2"), std::vector<std::string> {"Good."});
    // The ids follow the order in which the comments are made, with the remark on the whole
    // section ahead of those on single blocks.
    EXPECT_EQ(outcome.ids,
        (std::vector<std::string> {blockNow("blk_p1").comments[0].id, blockNow("blk_p2").comments[0].id}));
    EXPECT_EQ(service->receipts()[0].note, "2 comments added");
}

TEST_F(SectionActions, deletedBlocksLoseTheirRemarksAndWhenAllAreGoneTheReviewFails)
{
    const auto held = HTTPResponse {200, {{"Content-Type", "application/json"}},
        R"({"result":{"type":"comments","comments":[{"block":"blk_p1","text":"One."},{"block":"blk_p2","text":"Two."}]},"credits":{"charged":2,"balance":98}})"};
    fake.script("/v1/sections", {Answer::hold(held)});
    auto result = start(service->sectionActions().perform("review_section", "sec_a"));
    ASSERT_TRUE(fake.waitForRequests(1, patience));
    // With blk_p1 gone while the answer is held, its remark is dropped without failing the review,
    // and the one on blk_p2 still counts.
    store.blocks().remove("blk_p1", false);
    fake.release();
    EXPECT_EQ(std::move(finish(result)).get().ids.size(), 1u);
    EXPECT_EQ(commentTexts("blk_p2"), std::vector<std::string> {"Two."});
    EXPECT_EQ(service->receipts()[0].note, "1 comment added");

    fake.script("/v1/sections", {Answer::hold(held)});
    result = start(service->sectionActions().perform("review_section", "sec_a"));
    // The fake counts requests over the whole test, so the second review is awaited as number 2.
    ASSERT_TRUE(fake.waitForRequests(2, patience));
    // The answer again names blk_p1 and blk_p2, and now neither exists. The heading blk_h is still
    // there and was sent, but no remark is for it, so the review fails all the same.
    store.blocks().remove("blk_p2", false);
    fake.release();
    EXPECT_EQ(failureOf(finish(result)), "The blocks were deleted before the review arrived.");
    // Receipts are listed newest first: index 0 was the successful review above and is now the
    // failed one.
    const auto& receipt = service->receipts()[0];
    EXPECT_EQ(receipt.note, "The blocks were deleted before the review arrived.");
    // The answer reports 2 credits charged, yet the receipt of the failed review records 0. The
    // balance stays at the 98 that both answers give.
    EXPECT_EQ(receipt.charged, 0);
    EXPECT_TRUE(receipt.failed);
    EXPECT_EQ(service->creditsLeft(), 98);
}
