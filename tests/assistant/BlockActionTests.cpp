/*
 * Exercises assistant actions on a single block, from the call on the service, through the request
 * it sends, to what is left in the store, the undo history, the receipts and the credit balance. A
 * typical test scripts an answer for `/v1/actions`, performs an action and compares those results.
 * Where something must happen between sending and answering, the answer is held: the test starts
 * the action, waits until the request has arrived, changes some state and then releases it. One
 * service lives through a whole test, so its balance and receipts carry over from one action to
 * the next.
 */
#include "assistant/WorkFixture.h"
#include "platform/json/JSONValue.h"
#include "store/BlockOperations.h"

#include <regex>

using namespace vellory;
using namespace vellory::testing;
using namespace std::chrono_literals;

namespace {

// The blocks are chosen for how they are treated: two with no text to work on (`blk_blank`,
// `blk_brk`), one brief (`blk_ill`) and three of prose. Tests depend on their order, since the
// context sent for `blk_p1` is built from the blocks that follow it.
struct BlockActions : WorkFixture {
    BlockActions()
    {
        addProject({section("sec_a",
            {block("blk_p1", " Teh cat sat. "), block("blk_blank", "  \n "),
                block("blk_brk", "", BlockKind::sceneBreak),
                block("blk_ill", "A fox at dawn", BlockKind::illustration), block("blk_p2", "Second."),
                block("blk_p3", "Third.")})});
    }

    // Reads the body back through the request type's own parser, so tests compare fields instead
    // of JSON text. `at` throws when fewer requests were sent, which fails the test rather than
    // reading past the end.
    AssistantAPI::ActionRequest sentAction(std::size_t index) const
    {
        return AssistantAPI::ActionRequest::fromJSON(
            JSONValue::parse(requestsTo("/v1/actions").at(index).body));
    }
};

} // namespace

TEST_F(BlockActions, eachRequestSendsTheBlockAsStoredWithAFreshUpperCaseRequestIDAndItsContext)
{
    // One scripted answer serves both requests below.
    fake.script("/v1/actions", {answer(R"({"type":"none"})", 2, 98)});
    ASSERT_TRUE(run(service->blockActions().perform("proofread", "blk_p1")).succeeded());
    ASSERT_TRUE(run(service->blockActions().perform("proofread", "blk_p1")).succeeded());

    const auto first = sentAction(0);
    const auto second = sentAction(1);
    // The fixed 4 and the [89AB] are the version and variant digits of a random UUID. Lower-case
    // hex digits do not match, so the pattern checks the case as well.
    const std::regex uuid4("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(first.requestID, uuid4)) << first.requestID;
    EXPECT_TRUE(std::regex_match(second.requestID, uuid4)) << second.requestID;
    EXPECT_NE(first.requestID, second.requestID);
    EXPECT_EQ(first.action, "proofread");
    EXPECT_EQ(first.model, "standard");
    EXPECT_EQ(first.block.kind, "paragraph");
    // The spaces around the text must survive: the block goes as stored, while its neighbours in
    // the context are trimmed.
    EXPECT_EQ(first.block.text, " Teh cat sat. ");
    EXPECT_EQ(first.context.before, "");
    // Three blocks stand between `blk_p1` and `blk_p2`, a blank one, a scene break and an
    // illustration, and none of them leaves text or an extra blank line here.
    EXPECT_EQ(first.context.after, "Second.\n\nThird.");
    EXPECT_EQ(first.context.section.title, "Untitled chapter");
    EXPECT_EQ(requestsTo("/v1/actions").at(0).headers.at("authorization"), "Bearer key-1");
}

TEST_F(BlockActions, withoutModelsTheModelIsEmptyAndThePriceTheBareCredits)
{
    // With no models there is no multiplier, so proofreading costs its bare 1 credit. The account
    // is given exactly that much, which makes the price check pass at equality.
    auto catalog = AssistantCatalog::builtIn();
    catalog.models.clear();
    service->storeCatalog(catalog);
    service->storeAccount(AssistantAccount {.email = "ann@example.com", .credits = 1});
    fake.script("/v1/actions", {answer(R"({"type":"none"})", 1, 0)});

    ASSERT_TRUE(run(service->blockActions().perform("proofread", "blk_p2")).succeeded());
    // Looks at the raw body because the key has to be present with an empty string; a parsed
    // request might not tell that from a missing key.
    EXPECT_NE(requestsTo("/v1/actions").at(0).body.find(R"("model":"")"), std::string::npos);
    // A price of 1 against a balance of 1 needs no second look at the account.
    EXPECT_TRUE(requestsTo("/v1/account").empty());
}

TEST_F(BlockActions, anAnswerToTextEditedMeanwhileBecomesAStaleSuggestionOfTheSentText)
{
    // The answer is held so that the block can be edited while the request is under way.
    fake.script("/v1/actions",
        {Answer::hold(HTTPResponse {200, {{"Content-Type", "application/json"}},
            R"({"result":{"type":"suggestion","text":"The cat sat.","rationale":"Typo."},"credits":{"charged":2,"balance":98}})"})});
    const auto result = start(service->blockActions().perform("proofread", "blk_p1"));
    // Without this wait the edit below could come before the request, which would then carry the
    // new text and leave nothing stale.
    ASSERT_TRUE(fake.waitForRequests(1, patience));
    EXPECT_EQ(service->running().at("blk_p1"), "Proofread");
    store.blocks().setText("blk_p1", "Teh dog sat.");
    fake.release();

    const auto outcome = std::move(finish(result)).get();
    ASSERT_EQ(outcome.kind, AssistantService::Outcome::Kind::suggestion);
    const auto block = blockNow("blk_p1");
    ASSERT_EQ(block.suggestions.size(), 1u);
    const auto& suggestion = block.suggestions[0];
    EXPECT_EQ(outcome.ids, std::vector<std::string> {suggestion.id});
    EXPECT_TRUE(suggestion.id.starts_with("sug_"));
    EXPECT_EQ(suggestion.author, "Vellory Assistant");
    // The suggestion keeps the text that was sent, not "Teh dog sat.", which the block holds by
    // now. That difference is what makes it stale, and the later edit is not overwritten.
    EXPECT_EQ(suggestion.originalText, " Teh cat sat. ");
    EXPECT_EQ(suggestion.proposedText, "The cat sat.");
    EXPECT_EQ(suggestion.rationale, "Typo.");
    EXPECT_TRUE(block.isStale(suggestion));
    EXPECT_EQ(undo->undoActionName(), "Add Suggestion");
    EXPECT_TRUE(service->running().empty());
    EXPECT_EQ(service->creditsLeft(), 98);
}

TEST_F(BlockActions, eachCommentIsTheAssistantsOwnUndoStep)
{
    // Three comments come in and two are kept: the text is trimmed, and the one holding just a
    // newline is dropped.
    fake.script("/v1/actions",
        {answer(R"({"type":"comments","comments":["  Slow start. ","\n","Good end."]})", 2, 98)});
    const auto outcome = std::move(run(service->blockActions().perform("review", "blk_p2"))).get();
    // Lets work still waiting on the main queue run before the block and the undo history are
    // read.
    queue.runPending();

    auto comments = blockNow("blk_p2").comments;
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(outcome, AssistantService::Outcome::comments({comments[0].id, comments[1].id}));
    EXPECT_EQ(comments[0].text, "Slow start.");
    EXPECT_EQ(comments[1].text, "Good end.");
    for (const auto& comment : comments) {
        EXPECT_EQ(comment.author, "Vellory Assistant");
        EXPECT_FALSE(comment.resolved);
    }
    EXPECT_EQ(undo->undoActionName(), "Add Comment");
    undo->undo();
    // One undo takes back one comment. The next step bears the same name, which shows that the two
    // were not grouped.
    EXPECT_EQ(blockNow("blk_p2").comments.size(), 1u);
    EXPECT_EQ(undo->undoActionName(), "Add Comment");
    undo->undo();
    EXPECT_TRUE(blockNow("blk_p2").comments.empty());
}

TEST_F(BlockActions, everyAnswerLeavesTheReceiptOfWhatBecameOfIt)
{
    // `charged` is what the receipt shows and `balanceAfter` what the account holds. They are
    // separate because an answer can change the balance and still be booked as charging nothing.
    struct Case {
        const char* name;
        Answer answer;
        std::int64_t charged;
        std::string note;
        bool failed;
        std::int64_t balanceAfter;
    };
    // The rows share one service and depend on their order: from 100 credits, each readable answer
    // takes 3, giving 97, 94, 91 and so on. The two unreadable answers still lower the balance, to
    // 70 and 67, though their receipts say 0. The plain refusals carry no balance and leave it at
    // 67. The 402 brings its own balance of 1 and stands last, so no later row starts with so
    // little.
    const Case cases[] = {
        {"suggestion", answer(R"({"type":"suggestion","text":"Second!"})", 3, 97), 3, "Suggestion added",
            false, 97},
        {"one comment", answer(R"({"type":"comments","comments":["One.", " "]})", 3, 94), 3,
            "1 comment added", false, 94},
        {"three comments", answer(R"({"type":"comments","comments":["A","B","C"]})", 3, 91), 3,
            "3 comments added", false, 91},
        {"same text", answer(R"({"type":"suggestion","text":"Second."})", 3, 88), 3, "Nothing to change",
            false, 88},
        {"blank text", answer(R"({"type":"suggestion","text":" \n"})", 3, 85), 3, "Nothing to change", false,
            85},
        {"blank comments", answer(R"({"type":"comments","comments":[" "]})", 3, 82), 3,
            "Nothing to remark on", false, 82},
        {"no comments", answer(R"({"type":"comments"})", 3, 79), 3, "Nothing to remark on", false, 79},
        {"message", answer(R"({"type":"none","message":"  Reads well.\n"})", 3, 76), 3, "Reads well.", false,
            76},
        {"blank message", answer(R"({"type":"none","message":" "})", 3, 73), 3, "Nothing to change", false,
            73},
        {"suggestion without text", answer(R"({"type":"suggestion"})", 3, 70), 0,
            "The Vellory service sent an answer the app could not read. No changes were made.", true, 70},
        {"unknown type", answer(R"({"type":"Suggestion","text":"x"})", 3, 67), 0,
            "The Vellory service sent an answer the app could not read. No changes were made.", true, 67},
        {"refused", refusal(422, "content_refused"), 0,
            "The assistant could not help with this text. No credits were used.", true, 67},
        {"busy", refusal(429, "rate_limited"), 0, "The assistant is busy. Try again in a moment.", true, 67},
        {"server", refusal(500, "overloaded", "Try later."), 0, "Try later.", true, 67},
        {"short of credits",
            Answer::json(
                402, R"({"error":{"code":"insufficient_credits","credits":{"needed":4,"balance":1}}})"),
            0, "This needs 4 credits and you have 1. Add credits in Settings.", true, 1},
    };
    std::size_t count = 0;
    for (const auto& c : cases) {
        fake.script("/v1/actions", {c.answer});
        const auto ended = run(service->blockActions().perform("tighten", "blk_p2"));
        EXPECT_EQ(ended.succeeded(), !c.failed) << c.name;
        // Counts the receipts across all rows, so an answer that left none, or two, is caught at
        // its own row. The newest receipt is at the front.
        ASSERT_EQ(service->receipts().size(), ++count) << c.name;
        const auto& receipt = service->receipts().front();
        EXPECT_EQ(receipt.title, "Tighten") << c.name;
        EXPECT_EQ(receipt.blockID, "blk_p2") << c.name;
        EXPECT_EQ(receipt.charged, c.charged) << c.name;
        EXPECT_EQ(receipt.note, c.note) << c.name;
        EXPECT_EQ(receipt.failed, c.failed) << c.name;
        EXPECT_EQ(receipt.date, now) << c.name;
        EXPECT_EQ(service->creditsLeft(), c.balanceAfter) << c.name;
        EXPECT_TRUE(service->running().empty()) << c.name;
    }
}

TEST_F(BlockActions, aShortBalanceFoundBeforeSendingIsAFailedReceiptAndNoRequest)
{
    // Expanding costs 2 credits, doubled by the standard model to 4, against a balance of 1. The
    // account route scripted below repeats that 1, so asking the server again does not rescue the
    // action and nothing is sent to `/v1/actions`.
    service->storeAccount(AssistantAccount {.email = "ann@example.com", .credits = 1});
    fake.script("/v1/account", {Answer::json(200, R"({"email":"ann@example.com","credits":1})")});

    const auto message = failureOf(run(service->blockActions().perform("expand", "blk_p2")));
    EXPECT_EQ(message, "This needs 4 credits and you have 1. Add credits in Settings.");
    EXPECT_TRUE(requestsTo("/v1/actions").empty());
    ASSERT_EQ(service->receipts().size(), 1u);
    EXPECT_TRUE(service->receipts()[0].failed);
    EXPECT_EQ(service->receipts()[0].charged, 0);
}

// These checks come before any work begins. A call they turn down fails with its sentence but adds
// neither a receipt nor a running label, unlike a short balance, which does leave a receipt.
TEST_F(BlockActions, aFailedCheckLeavesNoReceiptAndNoLabel)
{
    // The held answer keeps `blk_p3` busy for the whole test, which the "already working" row
    // needs.
    fake.script("/v1/actions", {Answer::hold(HTTPResponse {200, {}, "{}"})});
    const auto holding = start(service->blockActions().perform("review", "blk_p3"));
    ASSERT_TRUE(fake.waitForRequests(1, patience));
    // A second service on the same queue, store and secrets, built without a configuration, for
    // the first row of the table.
    const auto unconfigured = std::make_unique<AssistantService>(
        queue, store, std::nullopt, nullptr, secrets, "0.1.0", std::vector<AssistantAPI::Duration> {});

    struct Case {
        AssistantService* service;
        const char* action;
        const char* block;
        std::string message;
    };
    const Case cases[] = {
        {unconfigured.get(), "review", "blk_p1", "The Vellory assistant is not available in this build."},
        {service.get(), "rewrite", "blk_p1", "The assistant no longer offers that action."},
        {service.get(), "review", "blk_p3", "The assistant is already working on this block."},
        {service.get(), "review", "blk_gone", "That block no longer exists."},
        {service.get(), "review", "blk_blank",
            "There is no text in this block for the assistant to work on."},
        {service.get(), "review", "blk_brk", "There is no text in this block for the assistant to work on."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(run(c.service->blockActions().perform(c.action, c.block))), c.message) << c.message;
        // The label of the held request is the one entry throughout: a rejected call adds none,
        // and the rejected second call for `blk_p3` does not remove the one already there.
        EXPECT_EQ(
            service->running(), (std::map<std::string, std::string, std::less<>> {{"blk_p3", "Review"}}));
    }
    // Comes after the table, so that its rows run with the key still in place.
    service->forgetKey();
    EXPECT_EQ(failureOf(run(service->blockActions().perform("review", "blk_p1"))),
        "Sign in to your Vellory account in Settings to use the assistant.");
    EXPECT_TRUE(service->receipts().empty());
    EXPECT_EQ(requestsTo("/v1/actions").size(), 1u);
    // Released after the receipts have been checked, because the ending of the held action could
    // add one of its own. Finishing it here keeps the task from being left open when the test
    // ends.
    fake.release();
    finish(holding);
}

// An illustration's brief never appears in the context of other blocks, yet it can itself be the
// block an action works on.
TEST_F(BlockActions, anIllustrationsBriefPassesTheChecks)
{
    fake.script("/v1/actions", {answer(R"({"type":"none"})", 2, 98)});
    ASSERT_TRUE(run(service->blockActions().perform("review", "blk_ill")).succeeded());
    EXPECT_EQ(
        sentAction(0).block, (AssistantAPI::ActionRequest::BlockInfo {"illustration", "A fox at dawn"}));
}

TEST_F(BlockActions, aRefusedKeySignsTheAuthorOutWithAFailedReceipt)
{
    fake.script("/v1/actions", {Answer::json(401, R"({"error":{"code":"unauthorized"}})")});
    const auto message = failureOf(run(service->blockActions().perform("review", "blk_p2")));
    EXPECT_EQ(message, "Your Vellory account key was not accepted. Sign in again in Settings.");
    EXPECT_FALSE(service->isSignedIn());
    EXPECT_FALSE(service->account());
    // Signing out also removes the stored key, not just the account held in memory.
    EXPECT_FALSE(secrets->contains(AssistantService::accountKeyName));
    ASSERT_EQ(service->receipts().size(), 1u);
    EXPECT_TRUE(service->receipts()[0].failed);
}

// Calls `recordFailure` directly, since the key passed to it decides whether a failure touches the
// account: the service may have been given another key while the request was out.
TEST_F(BlockActions, aRefusalOfAKeyNoLongerInUseLeavesTheNewKeyAlone)
{
    const auto refused = std::make_exception_ptr(AssistantError::unauthorized());
    service->workplace().recordFailure(refused, "Review", "blk_p2", "old-key");
    EXPECT_TRUE(service->isSignedIn());
    ASSERT_EQ(service->currentKey(), "key-1");
    service->workplace().recordFailure(
        std::make_exception_ptr(AssistantError::insufficientCredits(5, 2)), "Review", "blk_p2", "old-key");
    // The error reports a balance of 2, but it belongs to the old key, so the current account
    // keeps its 100.
    EXPECT_EQ(service->creditsLeft(), 100);
    service->workplace().recordFailure(std::make_exception_ptr(TaskCancelled()), "Review", "blk_p2", "key-1");
    // The two failures under the old key each left a receipt, although they did not touch the
    // account. The cancellation left none.
    EXPECT_EQ(service->receipts().size(), 2u);

    // The same refusal under the current key does sign the author out.
    service->workplace().recordFailure(refused, "Review", "blk_p2", "key-1");
    EXPECT_FALSE(service->isSignedIn());
}

TEST_F(BlockActions, theReceiptsKeepTheNewestFifty)
{
    // Adds ids 0 to 50. The list is newest first and holds fifty, so 50 ends up at the front and 0
    // is the one dropped.
    for (int i = 0; i < 51; ++i)
        service->addReceipt({.id = std::to_string(i), .title = "Review"});
    ASSERT_EQ(service->receipts().size(), 50u);
    EXPECT_EQ(service->receipts().front().id, "50");
    EXPECT_EQ(service->receipts().back().id, "1");
}

TEST_F(BlockActions, aBlockDeletedDuringTheRequestFailsOnceWithTheStoresSentenceAndChargesNothing)
{
    fake.script("/v1/actions",
        {Answer::hold(HTTPResponse {200, {{"Content-Type", "application/json"}},
            R"({"result":{"type":"suggestion","text":"Better."},"credits":{"charged":2,"balance":98}})"})});
    // `runAction` hands back no result to wait for; its failure arrives in `failures`, and
    // `settle` waits for the work to end.
    service->runAction("proofread", "blk_p2");
    ASSERT_TRUE(fake.waitForRequests(1, patience));
    store.blocks().remove("blk_p2", false);
    fake.release();
    ASSERT_TRUE(settle());

    // Comparing the whole list shows that the failure was reported exactly once.
    EXPECT_EQ(failures, std::vector<std::string> {"Not found: blk_p2"});
    ASSERT_EQ(service->receipts().size(), 1u);
    const auto& receipt = service->receipts()[0];
    EXPECT_EQ(receipt.note, "Not found: blk_p2");
    EXPECT_EQ(receipt.charged, 0);
    EXPECT_TRUE(receipt.failed);
    // The balance comes from the answer even though it could not be applied, while the receipt
    // shows no charge.
    EXPECT_EQ(service->creditsLeft(), 98);
    EXPECT_TRUE(service->running().empty());
}

TEST_F(BlockActions, cancellingOnceTheAnswerHasComeBooksItsChargeAndAppliesNothing)
{
    fake.script("/v1/actions", {answer(R"({"type":"suggestion","text":"Better."})", 2, 98)});
    // The balance is taken as soon as the answer is in, before it is applied: cancel right there.
    const auto cancelOnAnswer = service->subscribe([this](AssistantService::Property property) {
        // Runs inside the notification about the account, so the cancellation lands between taking
        // the balance and applying the suggestion.
        if (property == AssistantService::Property::account)
            service->cancel("blk_p2");
    });
    service->runAction("proofread", "blk_p2");
    ASSERT_TRUE(settle());

    // Cancelling is not reported as a failure, but since the answer had already been paid for, its
    // 2 credits go on a receipt that is not marked as failed.
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(blockNow("blk_p2").suggestions.empty());
    ASSERT_EQ(service->receipts().size(), 1u);
    const auto& receipt = service->receipts()[0];
    EXPECT_EQ(receipt.note, "Cancelled; the answer was not used");
    EXPECT_EQ(receipt.charged, 2);
    EXPECT_FALSE(receipt.failed);
    EXPECT_EQ(service->creditsLeft(), 98);
}
