#include "assistant/AssistantPictures.h"

#include "assistant/AssistantError.h"
#include "assistant/AssistantWorkplace.h"
#include "assistant/internal/WorkGuards.h"
#include "platform/text/DecimalText.h"
#include "platform/tasks/TaskStop.h"

// Every picture a section is missing, drawn one after another, each as a picture of its own that the
// author can stop alone (by its block) or with the batch (by the section).
namespace vellory {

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
    const BatchProgressGuard progress(*this, sectionID, total);
    auto& runner = place_.runner();
    const auto batchStop = co_await currentStopToken();
    for (std::int64_t i = 0; i < total; ++i) {
        if (batchStop.stop_requested())
            throw TaskCancelled();
        runner.setRunning(sectionID, "Drawing picture " + decimalText(i + 1) + " of " + decimalText(total));
        const auto& blockID = blockIDs[static_cast<std::size_t>(i)];
        const auto block = place_.locateBlock(blockID);
        if (block && !block->section.blocks[block->index].pictureFile() && !runner.isRunning(blockID)) {
            std::stop_source pictureStop;
            batchPictures_[blockID] = pictureStop;
            std::exception_ptr failure;
            try {
                co_await withStopSource(draw(blockID, false), pictureStop);
            } catch (...) {
                failure = std::current_exception();
            }
            batchPictures_.erase(blockID);
            if (failure) {
                // A picture stopped alone, or one the service would not draw or that no longer
                // applies, is skipped; anything else ends the batch.
                try {
                    std::rethrow_exception(failure);
                } catch (const TaskCancelled&) {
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
            found->second.done = i + 1;
            place_.notices().notify(AssistantProperty::pictureBatches);
        }
    }
}

void AssistantPictures::stopBatchPicture(std::string_view blockID)
{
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
    if (auto found = batches_.find(sectionID); found != batches_.end()) {
        batches_.erase(found);
        place_.notices().notify(AssistantProperty::pictureBatches);
    }
}

} // namespace vellory
