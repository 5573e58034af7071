/*
 * Checks how AssistantService starts, refuses, cancels and ends pieces of work that are keyed by a
 * block or section identifier. Most tests have the fake service hold its answers, wait until the
 * requests have arrived, and only then act on the work in flight. Nothing on the main queue moves
 * until a test drives it, so settle must run before results, receipts or failure messages are
 * compared. A test that lets held work finish has to release the answers first.
 */
#include "assistant/AssistantReferences.h"
#include "assistant/WorkFixture.h"
#include "support/ProjectEdits.h"

#include <atomic>
#include <thread>

using namespace vellory;
using namespace vellory::testing;
using namespace std::chrono_literals;

namespace {

struct WorkRunner : WorkFixture {
    // Section sec_a has two illustrations, so a batch there has pictures to make, and blk_p1 is
    // the paragraph for block actions. The other section allows work that does not collide with
    // sec_a.
    WorkRunner()
    {
        addProject({section("sec_a",
                        {block("blk_p1", "The ferry left."),
                            block("blk_ill", "A gull", BlockKind::illustration),
                            block("blk_ill2", "A quay", BlockKind::illustration)}),
            section("sec_b", {block("blk_p2", "Cold."), block("blk_ill3", "Fog", BlockKind::illustration)})});
    }

    // The answer is ready but kept back until the fake releases it, which leaves the work in
    // flight for as long as a test needs.
    static Answer held(const std::string& body)
    {
        return Answer::hold(HTTPResponse {200, {{"Content-Type", "application/json"}}, body});
    }

    // A success that charges 1 of the fixture's 100 credits and leaves 99.
    static inline const std::string noneAnswer
        = R"({"result":{"type":"none"},"credits":{"charged":1,"balance":99}})";
};

} // namespace

TEST_F(WorkRunner, aSecondStartForTheSameIdentifierIsDroppedWithoutAWord)
{
    fake.script("/v1/actions", {held(noneAnswer)});
    fake.script("/v1/pictures", {Answer::json(500, "{}")});
    fake.script("/v1/sections", {held(noneAnswer)});
    service->runAction("review", "blk_p1");
    // Another action on the same block is dropped too: the block's identifier counts, not the kind
    // of action.
    service->runAction("proofread", "blk_p1");
    service->generatePicture("blk_ill", false);
    service->generatePicture("blk_ill", false);
    ASSERT_TRUE(fake.waitForRequests(2, patience));
    // A block action and a picture share the block's identifier, and so do a section action and a batch.
    service->runSectionAction("review_section", "sec_a");
    service->generateMissingPictures("sec_a");
    service->generatePicture("blk_p1", false);
    ASSERT_TRUE(fake.waitForRequests(3, patience));
    // One task each for blk_p1, blk_ill and sec_a. The picture's error has been scripted without a
    // hold, but its task remains because the test has not run the queue yet.
    EXPECT_EQ(service->tasks().size(), 3u);
    // Without the release, settle would wait for the held answers until its patience ran out.
    fake.release();
    ASSERT_TRUE(settle());

    EXPECT_EQ(requestsTo("/v1/actions").size(), 1u);
    EXPECT_EQ(requestsTo("/v1/pictures").size(), 1u);
    EXPECT_EQ(requestsTo("/v1/sections").size(), 1u);
    // The only message is the picture's own; the four dropped starts add none.
    EXPECT_EQ(failures, std::vector<std::string> {"The service answered with an error (500)."});
}

TEST_F(WorkRunner, cancellingDuringTheRequestClosesItSilentlyAndTheBlockCanStartAgain)
{
    fake.script("/v1/actions", {held(noneAnswer)});
    service->runAction("review", "blk_p1");
    ASSERT_TRUE(fake.waitForRequests(1, patience));
    EXPECT_EQ(service->running().at("blk_p1"), "Review");
    service->cancel("blk_p1");
    // Until the task has wound down, another start is still dropped.
    service->runAction("review", "blk_p1");
    ASSERT_TRUE(settle());

    // Cancelling has to close the connection itself, not just ignore a late answer.
    EXPECT_TRUE(fake.waitForHeldConnectionsClosed(1, patience));
    EXPECT_TRUE(service->receipts().empty());
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(service->running().empty());

    fake.script("/v1/actions", {Answer::json(200, noneAnswer)});
    service->runAction("review", "blk_p1");
    ASSERT_TRUE(settle());
    // The cancelled request and the new one. A third would mean that the start made during the
    // winding down had been sent after all.
    EXPECT_EQ(requestsTo("/v1/actions").size(), 2u);
    EXPECT_EQ(service->receipts().size(), 1u);
}

TEST_F(WorkRunner, cancellingWhatDoesNotRunChangesNothing)
{
    service->cancel("blk_p1");
    service->cancel("sec_nothing");
    EXPECT_TRUE(service->tasks().empty());
    EXPECT_TRUE(service->pictures().batchPictures().empty());
    EXPECT_TRUE(service->running().empty());
}

TEST_F(WorkRunner, aFailureReachesTheHookOnceAndWithoutAHookOnlyTheTaskGoes)
{
    service->storeAccount(AssistantAccount {.email = "ann@example.com", .credits = 0});
    // The service reports the same 0 credits as the stored account, so asking it again cannot lift
    // the refusal.
    fake.script("/v1/account", {Answer::json(200, R"({"email":"ann@example.com","credits":0})")});
    service->runAction("review", "blk_p1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(
        failures, std::vector<std::string> {"This needs 2 credits and you have 0. Add credits in Settings."});

    service->setOnFailure(nullptr);
    // No block has this identifier, so the check fails without any request.
    service->runAction("review", "blk_gone");
    // A failed check ends the work before the start returns.
    EXPECT_TRUE(service->tasks().empty());
    // Both counts span the two failed starts: the message is still the first one, and together
    // they left a single receipt.
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(service->receipts().size(), 1u);
}

TEST_F(WorkRunner, signingOutCancelsEveryPieceOfWork)
{
    fake.script("/v1/actions", {held(noneAnswer)});
    fake.script("/v1/sections", {held(noneAnswer)});
    fake.script("/v1/signout", {Answer::json(204, "")});
    service->runAction("review", "blk_p1");
    service->runSectionAction("review_section", "sec_b");
    // Both requests must be in flight before signing out, or there would be no two connections to
    // see closed below.
    ASSERT_TRUE(fake.waitForRequests(2, patience));
    service->signOut();
    ASSERT_TRUE(settle());

    EXPECT_TRUE(fake.waitForHeldConnectionsClosed(2, patience));
    EXPECT_TRUE(service->receipts().empty());
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(service->running().empty());
    EXPECT_FALSE(service->isSignedIn());
}

TEST_F(WorkRunner, theServiceCanGoWhileItsWorkWaits)
{
    auto catalog = service->catalog();
    // Together with an entry named like the text of blk_ill and holding an image, this gives the
    // picture work a reference to load.
    catalog.pictures->references = true;
    service->storeCatalog(catalog);
    CodexEntry gull;
    gull.id = "ent_gull";
    gull.name = "gull";
    gull.kind = EntryKind::item;
    gull.images = {{"img_1", std::string(32, 'a') + ".png", "a gull"}};
    editProject(store, projectID, std::nullopt, [&](Project& project) { project.entries = {gull}; });

    std::atomic<bool> reading {false};
    std::atomic<bool> read {false};
    // The loader runs on another thread, hence the atomics. Its pause of 200 ms leaves time to
    // destroy the service while it is still reading.
    service->pictures().setReferenceLoader([&](const std::vector<AssistantReferences::ReferenceFile>&) {
        reading = true;
        std::this_thread::sleep_for(200ms);
        read = true;
        return std::vector<AssistantAPI::PictureRequest::Reference> {};
    });
    fake.script("/v1/actions", {held(noneAnswer)});
    fake.script("/v1/sections", {held(noneAnswer)});
    fake.script("/v1/pictures", {Answer::hold(HTTPResponse {200, {}, "{}"})});
    service->runAction("review", "blk_p1");
    service->runSectionAction("review_section", "sec_b");
    service->generateMissingPictures("sec_a");
    // Two, not three: the picture work is still loading its references and has sent nothing.
    ASSERT_TRUE(fake.waitForRequests(2, patience));
    for (const auto deadline = std::chrono::steady_clock::now() + patience;
         !reading && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::yield();
    ASSERT_TRUE(reading);
    std::vector<AssistantService::Property> toldAfterwards;
    // Subscribed only now, so that changes told while the work was starting do not count.
    auto watching = service->subscribe(
        [&](AssistantService::Property property) { toldAfterwards.push_back(property); });

    // Must wait for the loader, which writes to locals of this test by reference.
    service.reset();
    // The reading on its thread was waited for, and nothing of the work runs any more.
    EXPECT_TRUE(read);
    queue.runPending();
    fake.release();
    // The condition never holds, so the queue runs for the full 200 ms and anything arriving late
    // has a chance to show up.
    queue.runUntil([] { return false; }, 200ms);
    EXPECT_TRUE(toldAfterwards.empty());
    EXPECT_TRUE(blockNow("blk_p1").comments.empty());
}
