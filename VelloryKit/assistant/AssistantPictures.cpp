/*
 * Draws pictures for illustration blocks through the service and stores them in the library. A
 * single drawing checks that the work is possible, builds a request from the brief, the art
 * direction and the surrounding text, adds reference pictures if the service takes them, then
 * sends it, stores the answer and records the outcome. A batch runs that same drawing for one
 * block after another, giving each its own stop source and deciding from the exception whether to
 * skip the block or end. The two maps of running batches and their current pictures are what the
 * screens read and what a stop request goes through.
 */
#include "assistant/AssistantPictures.h"

#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantContext.h"
#include "assistant/AssistantError.h"
#include "assistant/AssistantWorkplace.h"
#include "assistant/internal/WorkGuards.h"
#include "platform/Base64.h"
#include "platform/UUID.h"
#include "platform/tasks/TaskStop.h"
#include "platform/text/DecimalText.h"
#include "platform/text/Joined.h"
#include "platform/text/Text.h"
#include "store/LibraryStore.h"
#include "store/PictureOperations.h"
#include "store/StoreError.h"

#include <span>

// One picture drawn by the service from an illustration's brief.
namespace vellory {

namespace {

constexpr std::string_view drawingLabel = "Drawing";

} // namespace

// The checks ahead of the try block throw straight to the caller, without recordFailure. From the
// credit check onwards, each exception goes through recordFailure and is then rethrown.
Task<void> AssistantPictures::draw(std::string blockID, bool replacing)
{
    const auto& api = place_.api();
    auto& catalog = place_.catalog();
    auto& signIn = place_.signIn();
    const auto& offer = catalog.catalog().pictures;
    if (!offer)
        throw AssistantError::notApplicable("The assistant does not offer pictures at the moment.");
    // Price and reference support are copied out here, so nothing after the first suspension reads
    // through the reference into the catalog.
    const auto price = offer->credits;
    const bool takesReferences = offer->references;
    // This one key serves the credit check, the request, the balance update and the failure
    // record, so all of them concern the account the work began with.
    const auto key = signIn.currentKey();
    const auto located = place_.blockToWorkOn(blockID);
    const Block& block = located.section.blocks[located.index];
    if (block.kind != BlockKind::illustration)
        throw AssistantError::notApplicable("Only illustration blocks hold a picture.");
    const auto& direction = located.project.artDirection;
    if (direction.pictures == false) {
        throw AssistantError::notApplicable(
            "Pictures are turned off for this book. Turn them on in Art direction, on the Overview page.");
    }
    // Trimming first means a brief of only spaces or line breaks counts as empty.
    const std::string brief(text::trimWhitespaceAndNewlines(block.text));
    if (brief.empty())
        throw AssistantError::notApplicable("Write a brief first: what the picture shows, and its mood.");
    if (block.pictureFile() && !replacing)
        throw AssistantError::notApplicable("This block already has a picture.");

    // The identifier goes into the request; the name is kept for the receipt's note. Both stay
    // unset when no style is found.
    std::optional<std::string> styleID;
    std::optional<std::string> styleName;
    if (const auto* style = catalog.pictureStyle(direction)) {
        styleID = style->id;
        styleName = style->name;
    }
    const auto shape = block.effectiveShape(direction);
    // The brief doubles as the mention text, so entries it names come ahead of those the section
    // links. The references stay unset until their files have been read.
    AssistantAPI::PictureRequest request {.brief = brief,
        .direction = {.style = styleID,
            .notes = std::string(text::trimWhitespaceAndNewlines(direction.notes)),
            .shape = std::string(rawValue(shape))},
        .requestID = randomUUID(LetterCase::upper),
        .context = AssistantContext::makeContext(located.project, located.section, located.index, brief),
        .references = std::nullopt};
    const auto files = takesReferences ? referenceFiles(brief, located.project)
                                       : std::vector<AssistantReferences::ReferenceFile>();

    // Declared outside the try block, so it is still alive while the handler records a failure.
    const RunningLabel runningLabel(place_.runner(), blockID, std::string(drawingLabel));
    try {
        // Comes before any reference file is read or anything is sent, so a throw here costs
        // neither.
        co_await signIn.ensureCredits(price, key, api);
        if (!files.empty()) {
            // Named, not built inside the co_await: g++ 12 destroys a capturing lambda there twice.
            std::function<std::vector<AssistantAPI::PictureRequest::Reference>()> reading
                = [load = referenceLoader_, files] { return load(files); };
            // Not cancelled with the picture: a cancelled picture drops what was read.
            auto references = co_await workers_.run(std::move(reading));
            // If nothing could be read, the field stays unset instead of holding an empty list,
            // and the picture is drawn without references.
            if (!references.empty())
                request.references = std::move(references);
        }
        // Reading the files does not stop with the picture, so a stop asked for meanwhile is
        // noticed here, before a request that could be charged goes out.
        if ((co_await currentStopToken()).stop_requested())
            throw TaskCancelled();
        // Counted now because the request is moved into the call on the next line.
        const auto referenceCount = request.references ? request.references->size() : 0;
        const auto response = co_await api.picture(std::move(request), key);
        // The balance is updated before the cancellation check: the service has already charged
        // for the answer, even if it is about to be dropped.
        signIn.updateCredits(response.credits.balance, key);
        co_await place_.receipts().stopIfCancelled(
            std::string(pictureTitle), blockID, response.credits.charged);
        const auto bytes = base64Decoded(response.image.data);
        // Nothing has been stored yet at this point, which keeps the message's "No changes were
        // made" true.
        if (!bytes || bytes->empty())
            throw AssistantError::badResponse();
        try {
            place_.store().pictures().set(blockID,
                std::span<const std::uint8_t>(
                    reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        } catch (const StoreError& error) {
            // The block can disappear while the service draws. Reporting that as notApplicable
            // lets a batch skip the block and go on, whereas other store errors end it.
            if (error.kind() == StoreError::Kind::notFound)
                throw AssistantError::notApplicable("The block was deleted before its picture arrived.");
            throw;
        }
        // The note joins what is known with commas: style name, shape, then references. With no
        // style and no references label it is the shape's label alone.
        std::vector<std::string> noteParts;
        if (styleName)
            noteParts.push_back(*styleName);
        noteParts.emplace_back(label(shape));
        if (auto references = AssistantReferences::referencesLabel(static_cast<std::int64_t>(referenceCount)))
            noteParts.push_back(std::move(*references));
        // Recorded only once the store has taken the picture, so a failed save never appears as a
        // success.
        place_.recordSuccess(
            std::string(pictureTitle), blockID, response.credits.charged, joined(noteParts, ", "));
    } catch (...) {
        place_.recordFailure(std::current_exception(), std::string(pictureTitle), blockID, key);
        throw;
    }
}

// Applies the same kind, picture and trimmed-brief tests as draw, so a block listed here would not
// be turned away by them unless it changes in between.
std::vector<Block> AssistantPictures::missingPictures(const Section& section)
{
    std::vector<Block> missing;
    for (const auto& block : section.blocks) {
        if (block.kind == BlockKind::illustration && !block.pictureFile()
            && !text::trimWhitespaceAndNewlines(block.text).empty())
            missing.push_back(block);
    }
    return missing;
}

std::vector<AssistantReferences::ReferenceFile> AssistantPictures::referenceFiles(
    std::string_view brief, const Project& project) const
{
    // The cut comes before looking for images, so entries without one still use up places. If 14
    // are named and the first 10 have no usable image, only the 11th and 12th can supply one; the
    // last two are not looked at.
    auto named = AssistantContext::mentionedEntries(brief, project.entries);
    if (named.size() > AssistantReferences::referenceEntryLimit)
        named.resize(AssistantReferences::referenceEntryLimit);
    std::vector<AssistantReferences::ReferenceFile> files;
    for (const auto& entry : named) {
        if (files.size() == AssistantReferences::referenceLimit)
            break;
        if (auto file = referenceFile(entry, project.id))
            files.push_back(std::move(*file));
    }
    return files;
}

std::optional<AssistantReferences::ReferenceFile> AssistantPictures::referenceFile(
    const CodexEntry& entry, std::string_view projectID) const
{
    // Only the first image is considered: if its file does not resolve, the entry yields nothing,
    // even when it has further images.
    if (text::trimWhitespace(entry.name).empty() || entry.images.empty())
        return std::nullopt;
    const auto& image = entry.images.front();
    auto url = place_.store().resolveAssetURL(image, projectID);
    if (!url)
        return std::nullopt;
    return AssistantReferences::ReferenceFile {
        .entry = entry.displayName(), .caption = image.caption, .url = std::move(*url)};
}

// Every picture a section is missing, drawn one after another, each as a picture of its own that the
// author can stop alone (by its block) or with the batch (by the section).
Task<void> AssistantPictures::drawMissing(std::string sectionID)
{
    // Configured, offering pictures and signed in; each picture takes the key again when it is drawn.
    place_.api();
    const auto& offer = place_.catalog().catalog().pictures;
    if (!offer)
        throw AssistantError::notApplicable("The assistant does not offer pictures at the moment.");
    const auto price = offer->credits;
    auto& signIn = place_.signIn();
    signIn.currentKey();
    const auto located = place_.sectionToWorkOn(sectionID);
    if (located.project.artDirection.pictures == false) {
        throw AssistantError::notApplicable(
            "Pictures are turned off for this book. Turn them on in Art direction, on the Overview page.");
    }
    // Identifiers are kept instead of the copied blocks because a block can be edited, filled or
    // deleted while earlier ones are drawn; each is looked up afresh on its turn.
    std::vector<std::string> blockIDs;
    for (const auto& block : missingPictures(located.section))
        blockIDs.push_back(block.id);
    if (blockIDs.empty())
        throw AssistantError::notApplicable(
            "Every illustration in this section with a brief already has a picture.");
    // Only the loaded balance against one picture: each picture checks again before it is sent.
    if (const auto& account = signIn.account(); account && account->credits < price)
        throw AssistantError::insufficientCredits(price, account->credits);

    const auto total = static_cast<std::int64_t>(blockIDs.size());
    // Created only after the checks, so a batch that is turned away shows no progress. As a local
    // it is destroyed on every way out of the loop, finished or thrown.
    const BatchProgressGuard progress(*this, sectionID, total);
    auto& runner = place_.runner();
    // The batch's own token, taken outside withStopSource, so it can later tell a stopped batch
    // from a single stopped picture.
    const auto batchStop = co_await currentStopToken();
    for (std::int64_t i = 0; i < total; ++i) {
        if (batchStop.stop_requested())
            throw TaskCancelled();
        runner.setRunning(sectionID, "Drawing picture " + decimalText(i + 1) + " of " + decimalText(total));
        const auto& blockID = blockIDs[static_cast<std::size_t>(i)];
        const auto block = place_.locateBlock(blockID);
        // A block deleted, already filled or being drawn elsewhere is passed over without a
        // request, but still counts as dealt with below.
        if (block && !block->section.blocks[block->index].pictureFile() && !runner.isRunning(blockID)) {
            std::stop_source pictureStop;
            // Copies of a stop_source share one stop state, so a request made through the map's
            // copy reaches the drawing.
            batchPictures_[blockID] = pictureStop;
            std::exception_ptr failure;
            try {
                co_await withStopSource(draw(blockID, false), pictureStop);
            } catch (...) {
                // The exception is set aside so that the map entry is erased on one path for
                // success and failure alike, before deciding what the failure means.
                failure = std::current_exception();
            }
            batchPictures_.erase(blockID);
            if (failure) {
                // A picture stopped alone, or one the service would not draw or that no longer
                // applies, is skipped; anything else ends the batch.
                try {
                    std::rethrow_exception(failure);
                } catch (const TaskCancelled&) {
                    // Both kinds of stop arrive as TaskCancelled. Only the batch's token tells
                    // them apart: if it was not asked to stop, just this picture was, and the loop
                    // goes on.
                    if (batchStop.stop_requested())
                        throw;
                } catch (const AssistantError& error) {
                    if (error.kind() != AssistantError::Kind::refused
                        && error.kind() != AssistantError::Kind::notApplicable)
                        throw;
                }
            }
        }
        if (auto found = batches_.find(sectionID); found != batches_.end()) {
            // While the third of five pictures is drawn, the label says 3 of 5 and done is 2; it
            // becomes 3 here.
            found->second.done = i + 1;
            place_.notices().notify(AssistantProperty::pictureBatches);
        }
    }
}

void AssistantPictures::stopBatchPicture(std::string_view blockID)
{
    // Only asks: the entry stays until drawMissing erases it, and a block that no batch is drawing
    // is ignored.
    if (auto found = batchPictures_.find(blockID); found != batchPictures_.end())
        found->second.request_stop();
}

void AssistantPictures::beginBatch(const std::string& sectionID, std::int64_t total)
{
    batches_[sectionID] = BatchProgress {.done = 0, .total = total};
    place_.notices().notify(AssistantProperty::pictureBatches);
}

void AssistantPictures::finishBatch(std::string_view sectionID)
{
    place_.runner().removeRunning(sectionID);
    // Observers are told only if there was progress to remove, so calling this again for the same
    // section notifies no one.
    if (auto found = batches_.find(sectionID); found != batches_.end()) {
        batches_.erase(found);
        place_.notices().notify(AssistantProperty::pictureBatches);
    }
}

} // namespace vellory
