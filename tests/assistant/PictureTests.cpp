/*
 * Runs the assistant's picture drawing from a block's brief to the stored image, against scripted
 * answers in place of the real service. Tests that expect a request script its answer first, start
 * the work, and let it finish through run or settle before they look at the result. They then
 * compare what was sent, which blocks hold a picture, and the receipts, failures, running labels
 * and credits that the service reports. Held answers stop a drawing midway, so that a deletion, a
 * cancellation or a second request can happen while it is under way.
 */
#include "assistant/AssistantReferences.h"
#include "assistant/WorkFixture.h"
#include "pictures/ImageSupport.h"
#include "platform/Base64.h"
#include "platform/json/JSONValue.h"
#include "store/BlockOperations.h"
#include "store/EntryOperations.h"
#include "store/PictureOperations.h"
#include "store/ProjectOperations.h"
#include "support/PictureFixtures.h"

#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

using namespace vellory;
using namespace vellory::testing;

namespace {

using Reference = AssistantAPI::PictureRequest::Reference;

// Picture files made once for every test here: noise does not compress, so its size is known.
class Pictures {
public:
    // The files are made on the first call and reused after that, since running the image tools
    // for each test would be slow.
    static const Pictures& shared()
    {
        static const Pictures pictures;
        return pictures;
    }

    std::vector<std::uint8_t> read(std::string_view name) const { return fixtures_.read(name); }

private:
    Pictures()
    {
        // Far larger than any reference may be, at 24,000,000 raw bytes, so it has to be scaled
        // down more than once.
        makeNoise("noise-alpha.png", 3000, 2000, 4, 1);
        makeNoise("noise-small-alpha.png", 640, 640, 4, 2);
        fixtures_.makeSolid("tall.jpg", 1200, 1600, {30, 90, 160});
        // Stored on its side: upright it is 1600 wide and 1200 high.
        fixtures_.run({"exiftool", "-q", "-overwrite_original", "-Orientation#=6", "tall.jpg"});
        // The two plain pictures have one size but different colours, so replacing one by the
        // other changes the bytes.
        fixtures_.makeSolid("plain.png", 300, 200, {200, 100, 50});
        fixtures_.makeSolid("other.png", 300, 200, {10, 100, 50});
        fixtures_.makeSolid("drawn.png", 64, 48, {90, 90, 200});
    }

    // Writes raw pixels and lets vips turn them into the format that the name's extension asks
    // for. The seed is fixed, so each run gets the same pixels and a size check cannot pass one
    // day and fail the next.
    void makeNoise(const std::string& name, int width, int height, int bands, unsigned seed)
    {
        // One byte per band: 640 by 640 with 4 bands takes 1,638,400 bytes. The cast comes first
        // so that the whole product is computed as size_t and not as int.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * bands);
        std::mt19937 generator(seed);
        // Only the low eight bits of each generated number are kept.
        for (auto& value : pixels)
            value = static_cast<std::uint8_t>(generator());
        fixtures_.write(name + ".raw", pixels);
        // The raw file has no header, so the width, height and bands given here must match the
        // buffer written above.
        fixtures_.run({"vips", "rawload", name + ".raw", name, std::to_string(width), std::to_string(height),
            std::to_string(bands)});
    }

    PictureFixtures fixtures_;
};

std::string base64Of(const std::vector<std::uint8_t>& bytes)
{
    return base64Encoded(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// value() throws on text that is not valid Base64, which fails the test at once instead of
// comparing empty bytes.
std::vector<std::uint8_t> bytesOf(const std::string& base64)
{
    const auto decoded = base64Decoded(base64).value();
    return std::vector<std::uint8_t>(decoded.begin(), decoded.end());
}

CodexEntry character(std::string id, std::string name)
{
    CodexEntry entry;
    entry.id = std::move(id);
    entry.name = std::move(name);
    entry.kind = EntryKind::character;
    return entry;
}

// The block starts without an image, so a batch counts it as missing one; tests that need a
// finished block set the image themselves.
Block illustration(std::string id, std::string brief, std::optional<PictureShape> shape = std::nullopt)
{
    auto made = block(std::move(id), std::move(brief), BlockKind::illustration);
    made.shape = shape;
    return made;
}

// Holds one project with two sections. sec_p serves single drawings: a long brief naming all six
// characters, a brief without a shape, a blank brief and a block that already has a picture. sec_b
// serves batches: three illustrations to draw, with a prose block and a finished illustration that
// a batch must pass over.
struct PictureWork : WorkFixture {
    PictureWork()
    {
        auto withPicture = illustration("blk_had", "A boat");
        // Only the name has the form of a stored file; no such file is written, as these tests
        // need just the fact that the block has a picture.
        withPicture.image = std::string(32, 'a') + ".png";
        addProject(
            {section("sec_p",
                 {illustration("blk_i1", "  Ada, Bram, Cleo, Dev, Eli and Finn on the quay \n",
                      PictureShape::portrait),
                     block("blk_text", "Prose."), illustration("blk_i2", "A gull"),
                     illustration("blk_blank", " \n"), withPicture}),
                section("sec_b",
                    {illustration("blk_b1", "One"), block("blk_bp", "Prose."), illustration("blk_b2", "Two"),
                        illustration("blk_b3", "Three"), withPictureIn("blk_bhad")})},
            {character("ent_ada", "Ada"), character("ent_bram", "Bram"), character("ent_cleo", "Cleo"),
                character("ent_dev", "Dev"), character("ent_eli", "Eli"), character("ent_finn", "Finn")});
        // The spaces and the line break are deliberate: the request must carry the notes trimmed.
        store.library().updateArtDirection(projectID, {.notes = " Soft light. \n", .style = "watercolour"});
        // Pending work runs before the undo history is cleared, so that no step from this setup is
        // left when a test reads the undo name.
        queue.runPending();
        undo->removeAllActions();
    }

    static Block withPictureIn(std::string id)
    {
        auto made = illustration(std::move(id), "Done");
        made.image = std::string(32, 'b') + ".png";
        return made;
    }

    // Turns on references, which the fixture's catalog does not ask for. The change is made on a
    // copy, so it has no effect until it is stored back.
    void takeReferences()
    {
        auto catalog = service->catalog();
        catalog.pictures->references = true;
        service->storeCatalog(catalog);
    }

    // Answers with a charge of 5 and the balance left afterwards. The balance is taken as given
    // and not worked out from the charge, so each script must count down by itself.
    static Answer drawn(std::int64_t balance, std::string_view file = "drawn.png")
    {
        return Answer::json(200,
            R"({"image":{"mime_type":"image/png","data":")" + base64Of(Pictures::shared().read(file))
                + R"("},"credits":{"charged":5,"balance":)" + std::to_string(balance) + "}}");
    }
    // The same answer, kept back until the test releases it or the client closes the connection.
    static Answer heldDrawn(std::int64_t balance) { return Answer::hold(drawn(balance).response); }

    // Reads the body back into the request type, so tests compare fields and not JSON text. at()
    // throws if fewer requests were sent than the index needs.
    AssistantAPI::PictureRequest sentPicture(std::size_t index) const
    {
        return AssistantAPI::PictureRequest::fromJSON(
            JSONValue::parse(requestsTo("/v1/pictures").at(index).body));
    }

    EntryImage addImage(const std::string& entryID, const std::string& file, const std::string& caption)
    {
        const auto bytes = Pictures::shared().read(file);
        // The extension is passed without its dot, "jpg" for tall.jpg, so the file name must have
        // one.
        return store.entries().addImage(
            entryID, bytes, std::filesystem::path(file).extension().string().substr(1), caption);
    }

    // Keeps the order of the IDs it is given, so the result can be compared with a plain list.
    std::vector<std::string> pictured(const std::vector<std::string>& blockIDs) const
    {
        std::vector<std::string> found;
        for (const auto& id : blockIDs) {
            if (blockNow(id).pictureFile())
                found.push_back(id);
        }
        return found;
    }
};

} // namespace

TEST_F(PictureWork, aPictureIsDrawnFromTheBriefAndTheArtDirectionAndStoredAsOneUndoStep)
{
    fake.script("/v1/pictures", {drawn(95)});
    ASSERT_TRUE(run(service->pictures().draw("blk_i1", false)).succeeded());

    const auto sent = sentPicture(0);
    EXPECT_EQ(sent.brief, "Ada, Bram, Cleo, Dev, Eli and Finn on the quay");
    // Style and notes come from the project, and the shape comes from the block.
    EXPECT_EQ(
        sent.direction, (AssistantAPI::PictureRequest::Direction {"watercolour", "Soft light.", "portrait"}));
    // All six named characters go along as text; the limit of four concerns reference pictures
    // only.
    EXPECT_EQ(sent.context.entries.size(), 6u);
    EXPECT_EQ(sent.context.after, "Prose.");
    // The member must be absent, not merely empty, when the catalog does not take references.
    EXPECT_EQ(requestsTo("/v1/pictures")[0].body.find("\"references\""), std::string::npos);

    const auto file = blockNow("blk_i1").pictureFile();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->ends_with(".png"));
    EXPECT_EQ(undo->undoActionName(), "Add Picture");
    ASSERT_EQ(service->receipts().size(), 1u);
    const auto& receipt = service->receipts()[0];
    EXPECT_EQ(receipt.title, "Picture");
    EXPECT_EQ(receipt.blockID, "blk_i1");
    EXPECT_EQ(receipt.charged, 5);
    EXPECT_EQ(receipt.note, "Watercolour, Portrait");
    EXPECT_FALSE(receipt.failed);
    EXPECT_EQ(service->creditsLeft(), 95);

    // Without the replace flag the refusal comes before any request, which is why the count at the
    // end is two and not three.
    EXPECT_EQ(failureOf(run(service->pictures().draw("blk_i1", false))), "This block already has a picture.");
    fake.script("/v1/pictures", {drawn(90, "other.png")});
    ASSERT_TRUE(run(service->pictures().draw("blk_i1", true)).succeeded());
    queue.runPending();
    EXPECT_EQ(undo->undoActionName(), "Replace Picture");
    EXPECT_EQ(requestsTo("/v1/pictures").size(), 2u);
}

TEST_F(PictureWork, aStyleTheCatalogLacksIsNotSentNorNamed)
{
    // Only the style is given, and the notes set by the fixture stay, as the direction below
    // shows. The block has no shape of its own, so landscape is used.
    store.library().updateArtDirection(projectID, {.style = "oil"});
    fake.script("/v1/pictures", {drawn(95)});
    ASSERT_TRUE(run(service->pictures().draw("blk_i2", false)).succeeded());
    EXPECT_EQ(sentPicture(0).direction,
        (AssistantAPI::PictureRequest::Direction {std::nullopt, "Soft light.", "landscape"}));
    EXPECT_EQ(service->receipts()[0].note, "Landscape");
}

TEST_F(PictureWork, aFailedCheckDrawsNothingAndLeavesNoTrace)
{
    struct Case {
        const char* block;
        std::string message;
    };
    const Case cases[] = {
        {"blk_text", "Only illustration blocks hold a picture."},
        {"blk_blank", "Write a brief first: what the picture shows, and its mood."},
        {"blk_gone", "That block no longer exists."},
        {"blk_had", "This block already has a picture."},
    };
    // No answer is scripted, since each of these must fail before anything is sent.
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(run(service->pictures().draw(c.block, false))), c.message) << c.block;

    store.library().updateArtDirection(projectID, {.pictures = false});
    const std::string turnedOff
        = "Pictures are turned off for this book. Turn them on in Art direction, on the Overview page.";
    EXPECT_EQ(failureOf(run(service->pictures().draw("blk_i2", false))), turnedOff);
    EXPECT_EQ(failureOf(run(service->pictures().drawMissing("sec_b"))), turnedOff);

    auto catalog = service->catalog();
    // The book still has pictures turned off here, yet the message is the catalog's, so the
    // catalog is checked before the book's own setting.
    catalog.pictures.reset();
    service->storeCatalog(catalog);
    EXPECT_EQ(failureOf(run(service->pictures().draw("blk_i2", false))),
        "The assistant does not offer pictures at the moment.");

    // Covers all the failed calls above: none may leave a request, a receipt or a running entry
    // behind.
    EXPECT_TRUE(requestsTo("/v1/pictures").empty());
    EXPECT_TRUE(service->receipts().empty());
    EXPECT_TRUE(service->running().empty());
}

TEST_F(PictureWork, theFirstFourNamedEntriesWithPicturesChooseTheReferences)
{
    // All six characters get an image, so only the limit can keep Eli and Finn out.
    for (const auto& [entry, file] : std::vector<std::pair<std::string, std::string>> {
             {"ent_ada", "plain.png"}, {"ent_bram", "other.png"}, {"ent_cleo", "tall.jpg"},
             {"ent_dev", "drawn.png"}, {"ent_eli", "noise-small-alpha.png"}, {"ent_finn", "plain.png"}})
        addImage(entry, file, "of " + entry);
    const auto files = service->pictures().referenceFiles("Ada, Bram, Cleo, Dev, Eli and Finn", currentProject());
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].entry, "Ada");
    EXPECT_EQ(files[0].caption, "of ent_ada");
    EXPECT_EQ(files[3].entry, "Dev");
    EXPECT_TRUE(std::filesystem::exists(files[0].url));

    // An entry without a name, without an image, or whose image is no file of the library's has none.
    auto odd = character("ent_odd", " \t");
    odd.images = {{"img_1", std::string(32, 'c') + ".png", ""}};
    EXPECT_FALSE(service->pictures().referenceFile(odd, projectID));
    odd.name = "Odd";
    // No file of this name was ever written, so this step checks the form of the name and not
    // whether the file exists. A missing file shows up only when it is loaded.
    EXPECT_TRUE(service->pictures().referenceFile(odd, projectID));
    // A path that climbs out of the folder must not be taken as a library file.
    odd.images = {{"img_1", "../../secret.png", ""}};
    EXPECT_FALSE(service->pictures().referenceFile(odd, projectID));
    odd.images.clear();
    EXPECT_FALSE(service->pictures().referenceFile(odd, projectID));
}

TEST_F(PictureWork, referencesAreScaledUprightStrippedAndLeftOutWhenTooLarge)
{
    const auto noise = Pictures::shared().read("noise-alpha.png");
    // The fixture needs the smaller size: too large at 1024.
    ASSERT_GT(ImageSupport::makePreview(noise, 1024)->data.size(), AssistantReferences::referenceByteLimit);

    takeReferences();
    addImage("ent_ada", "noise-alpha.png", "Ada at sea");
    const auto bram = addImage("ent_bram", "plain.png", "gone");
    // The image stays listed for Bram while its file is gone, so it is chosen as a reference but
    // cannot be read.
    std::filesystem::remove(*store.resolveAssetURL(bram, projectID));
    addImage("ent_cleo", "tall.jpg", "Cleo");
    // Already 640 wide, so scaling to that size saves nothing: 1,638,400 raw bytes of noise stay
    // above the limit. Ada's picture comes down to about 640 by 427, some 1,093,000 raw bytes, and
    // fits.
    addImage("ent_dev", "noise-small-alpha.png", "too much");
    // Fifth in the brief. Bram and Dev drop out, but their places are not passed on.
    addImage("ent_eli", "other.png", "never asked for");
    fake.script("/v1/pictures", {drawn(95)});
    ASSERT_TRUE(run(service->pictures().draw("blk_i1", false)).succeeded());

    const auto references = sentPicture(0).references.value();
    ASSERT_EQ(references.size(), 2u);
    EXPECT_EQ(references[0].entry, "Ada");
    EXPECT_EQ(references[0].caption, "Ada at sea");
    EXPECT_EQ(references[0].mimeType, "image/png");
    EXPECT_EQ(references[1].entry, "Cleo");
    EXPECT_EQ(references[1].mimeType, "image/jpeg");
    const auto ada = bytesOf(references[0].data);
    const auto adaInfo = ImageSupport::inspect(ada).value();
    EXPECT_EQ(adaInfo.width, 640);
    // 2000 times 640 divided by 3000 is 426.67, so one pixel of slack allows for rounding either
    // way.
    EXPECT_NEAR(adaInfo.height, 427, 1);
    const auto cleo = bytesOf(references[1].data);
    // Upright the picture is 1600 by 1200, and fitting the longer side to 1024 gives 768. Had the
    // stored turn been ignored, the sides would be swapped.
    EXPECT_EQ(ImageSupport::inspect(cleo), (ImageSupport::Info {"jpg", 1024, 768}));
    for (const auto& bytes : {ada, cleo}) {
        EXPECT_LE(bytes.size(), AssistantReferences::referenceByteLimit);
        EXPECT_TRUE(ImageSupport::isUpright(bytes));
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Metadata must not travel with the picture, and the turn must be in the pixels, since the
        // tag that described it is gone.
        EXPECT_EQ(text.find("Exif"), std::string_view::npos);
    }
    // The note counts the two references sent, not the four chosen.
    EXPECT_EQ(service->receipts()[0].note, "Watercolour, Portrait, 2 references");
}

TEST_F(PictureWork, referencesAreReadOffTheMainThread)
{
    takeReferences();
    addImage("ent_ada", "plain.png", "");
    std::mutex mutex;
    std::vector<std::thread::id> readers;
    // Wraps the real loader to record its thread. The lambda refers to locals of this test, so the
    // drawing has to end before the test returns, which run sees to.
    service->pictures().setReferenceLoader([&](const std::vector<AssistantReferences::ReferenceFile>& files) {
        {
            // The lock covers only the list and is let go before the files are loaded.
            std::lock_guard lock(mutex);
            readers.push_back(std::this_thread::get_id());
        }
        return AssistantReferences::loadReferences(files);
    });
    fake.script("/v1/pictures", {drawn(95)});
    ASSERT_TRUE(run(service->pictures().draw("blk_i1", false)).succeeded());

    std::lock_guard lock(mutex);
    ASSERT_EQ(readers.size(), 1u);
    EXPECT_NE(readers[0], std::this_thread::get_id());
    EXPECT_EQ(sentPicture(0).references->size(), 1u);
}

TEST_F(PictureWork, aBlockDeletedWhileItsPictureIsDrawnGetsNothingAndChargesNothing)
{
    fake.script("/v1/pictures", {heldDrawn(95)});
    service->generatePicture("blk_i2", false);
    // Waiting for the request makes sure that the deletion falls between sending and the answer,
    // not before the drawing starts.
    ASSERT_TRUE(fake.waitForRequests(1, patience));
    EXPECT_EQ(service->running().at("blk_i2"), "Drawing");
    store.blocks().remove("blk_i2", false);
    fake.release();
    ASSERT_TRUE(settle());

    EXPECT_EQ(failures, std::vector<std::string> {"The block was deleted before its picture arrived."});
    const auto& receipt = service->receipts().at(0);
    EXPECT_EQ(receipt.note, "The block was deleted before its picture arrived.");
    // The answer reports a charge of 5, but nothing was stored, so the receipt shows 0. The
    // balance is still taken from the answer.
    EXPECT_EQ(receipt.charged, 0);
    EXPECT_TRUE(receipt.failed);
    EXPECT_EQ(service->creditsLeft(), 95);
    EXPECT_TRUE(service->running().empty());
}

TEST_F(PictureWork, aBatchSkipsARefusedBriefAndCountsItDone)
{
    fake.script("/v1/pictures", {drawn(95), refusal(422, "content_refused", "Not that."), drawn(85)});
    std::vector<AssistantPictures::BatchProgress> progress;
    // Takes a snapshot at each change of the batches. The entry is gone once the batch ends, so
    // the check for it keeps at() from throwing on that last notice.
    const auto watching = service->subscribe([&](AssistantService::Property property) {
        if (property == AssistantService::Property::pictureBatches
            && service->pictures().batches().contains("sec_b"))
            progress.push_back(service->pictures().batches().at("sec_b"));
    });
    std::vector<std::string> labels;
    const auto labelling = service->subscribe([&](AssistantService::Property property) {
        if (property != AssistantService::Property::running || !service->running().contains("sec_b"))
            return;
        // The running entries change for single blocks too, so a notice may repeat the section's
        // label; only a new label is kept.
        if (const auto& label = service->running().at("sec_b"); labels.empty() || labels.back() != label)
            labels.push_back(label);
    });
    service->generateMissingPictures("sec_b");
    ASSERT_TRUE(settle());

    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(pictured({"blk_b1", "blk_b2", "blk_b3"}), (std::vector<std::string> {"blk_b1", "blk_b3"}));
    // The total is 3 because the prose and the finished block do not count. The refused brief
    // still moves the count from 1 to 2.
    EXPECT_EQ(progress, (std::vector<AssistantPictures::BatchProgress> {{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(labels,
        (std::vector<std::string> {
            "Drawing picture 1 of 3", "Drawing picture 2 of 3", "Drawing picture 3 of 3"}));
    EXPECT_TRUE(service->pictures().batches().empty());
    EXPECT_TRUE(service->running().empty());
    // The refused brief gets a receipt of its own, marked as failed, between the two that
    // succeeded.
    ASSERT_EQ(service->receipts().size(), 3u);
    EXPECT_EQ(service->receipts()[1].note, "Not that.");
    EXPECT_TRUE(service->receipts()[1].failed);
}

TEST_F(PictureWork, aBatchStopsAtAShortBalanceWithOneMessage)
{
    // Only two answers are needed: the lack of credits in the second ends the batch, and blk_b3 is
    // never asked for.
    fake.script("/v1/pictures",
        {drawn(95),
            Answer::json(
                402, R"({"error":{"code":"insufficient_credits","credits":{"needed":5,"balance":2}}})")});
    service->generateMissingPictures("sec_b");
    ASSERT_TRUE(settle());

    EXPECT_EQ(
        failures, std::vector<std::string> {"This needs 5 credits and you have 2. Add credits in Settings."});
    EXPECT_EQ(pictured({"blk_b1", "blk_b2", "blk_b3"}), std::vector<std::string> {"blk_b1"});
    EXPECT_EQ(requestsTo("/v1/pictures").size(), 2u);
    // The balance comes from the error body and replaces the 95 of the first answer.
    EXPECT_EQ(service->creditsLeft(), 2);
    EXPECT_TRUE(service->pictures().batches().empty());

    // Now short of one picture's price from the start: refused before any progress shows.
    service->generateMissingPictures("sec_b");
    ASSERT_TRUE(settle());
    EXPECT_EQ(failures.size(), 2u);
    // The count is unchanged, so the second refusal was made from the known balance without asking
    // the service.
    EXPECT_EQ(requestsTo("/v1/pictures").size(), 2u);
}

TEST_F(PictureWork, cancellingTheSectionEndsTheBatchAndTheBlockSkipsOnePicture)
{
    fake.script("/v1/pictures", {drawn(95), heldDrawn(90), drawn(85)});
    service->generateMissingPictures("sec_b");
    // Two waits are needed: the first shows that the batch has reached blk_b2, the second that its
    // request is at the server and can be cut off.
    ASSERT_TRUE(queue.runUntil([&] { return service->pictures().batchPictures().contains("blk_b2"); }, patience));
    ASSERT_TRUE(fake.waitForRequests(2, patience));
    service->cancel("blk_b2");
    ASSERT_TRUE(settle());
    EXPECT_EQ(pictured({"blk_b1", "blk_b2", "blk_b3"}), (std::vector<std::string> {"blk_b1", "blk_b3"}));
    // Cancelling must close the connection, not just ignore the late answer.
    EXPECT_TRUE(fake.waitForHeldConnectionsClosed(1, patience));
    EXPECT_TRUE(failures.empty());

    // The section this time, while its second picture is drawn.
    store.pictures().remove("blk_b1");
    store.pictures().remove("blk_b3");
    fake.script("/v1/pictures", {drawn(80), heldDrawn(75), drawn(70)});
    service->generateMissingPictures("sec_b");
    ASSERT_TRUE(queue.runUntil([&] { return service->pictures().batchPictures().contains("blk_b2"); }, patience));
    // Three requests came from the first batch, and the fifth is blk_b2 in the second.
    ASSERT_TRUE(fake.waitForRequests(5, patience));
    service->cancel("sec_b");
    ASSERT_TRUE(settle());
    EXPECT_EQ(pictured({"blk_b1", "blk_b2", "blk_b3"}), std::vector<std::string> {"blk_b1"});
    // Still five: cancelling the section keeps the batch from going on to blk_b3.
    EXPECT_EQ(requestsTo("/v1/pictures").size(), 5u);
    EXPECT_TRUE(fake.waitForHeldConnectionsClosed(2, patience));
    EXPECT_TRUE(service->pictures().batches().empty());
    EXPECT_TRUE(service->running().empty());
    EXPECT_TRUE(service->pictures().batchPictures().empty());
    // Cancelling is not reported as a failure, for the block or for the section.
    EXPECT_TRUE(failures.empty());
}

TEST_F(PictureWork, aBatchAndASinglePictureKeepOffEachOthersBlocks)
{
    // The first two answers are held so that the single picture and the batch overlap; the third
    // is for blk_b3 after the release.
    fake.script("/v1/pictures", {heldDrawn(95), heldDrawn(90), drawn(85)});
    service->generatePicture("blk_b1", false);
    ASSERT_TRUE(fake.waitForRequests(1, patience));
    service->generateMissingPictures("sec_b");
    // The second request can only be the batch's, which shows that it has begun before the clash
    // is tried.
    ASSERT_TRUE(fake.waitForRequests(2, patience));
    // The batch skipped blk_b1 and draws blk_b2; a single picture there is refused.
    EXPECT_EQ(service->running().at("blk_b2"), "Drawing");
    service->generatePicture("blk_b2", false);
    fake.release();
    ASSERT_TRUE(settle());

    EXPECT_EQ(failures, std::vector<std::string> {"The assistant is already working on this block."});
    EXPECT_EQ(
        pictured({"blk_b1", "blk_b2", "blk_b3"}), (std::vector<std::string> {"blk_b1", "blk_b2", "blk_b3"}));
    // One request for each block: the batch did not draw blk_b1 again, and the refused call sent
    // nothing.
    EXPECT_EQ(requestsTo("/v1/pictures").size(), 3u);
}
