#include "assistant/AssistantService.h"
#include "assistant/internal/WorkGuards.h"
#include "platform/text/DecimalText.h"
#include "platform/tasks/TaskStop.h"

// Every picture a section is missing, drawn one after another, each as a picture of its own that the
// author can stop alone (by its block) or with the batch (by the section).
namespace vellory {

Task<void> AssistantService::drawMissingPictures(std::string sectionID)
{
    if (!api_)
        throw AssistantError::notConfigured();
    if (!catalog().pictures)
        throw AssistantError::notApplicable("The assistant does not offer pictures at the moment.");
    const auto price = catalog().pictures->credits;
    // Signed in; each picture takes the key again when it is drawn.
    currentKey();
    const auto located = sectionToWorkOn(sectionID);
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
    if (account() && account()->credits < price)
        throw AssistantError::insufficientCredits(price, account()->credits);

    const auto total = static_cast<std::int64_t>(blockIDs.size());
    const BatchProgressGuard progress(*this, sectionID, total);
    const auto batchStop = co_await currentStopToken();
    for (std::int64_t i = 0; i < total; ++i) {
        if (batchStop.stop_requested())
            throw TaskCancelled();
        setRunning(sectionID, "Drawing picture " + decimalText(i + 1) + " of " + decimalText(total));
        const auto& blockID = blockIDs[static_cast<std::size_t>(i)];
        const auto block = locateBlock(blockID);
        if (block && !block->section.blocks[block->index].pictureFile() && !isRunning(blockID)) {
            std::stop_source pictureStop;
            batchPictures_[blockID] = pictureStop;
            std::exception_ptr failure;
            try {
                co_await withStopSource(drawPicture(blockID, false), pictureStop);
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
        if (auto found = pictureBatches_.find(sectionID); found != pictureBatches_.end()) {
            found->second.done = i + 1;
            notify(Property::pictureBatches);
        }
    }
}

void AssistantService::finishBatch(std::string_view sectionID)
{
    removeRunning(sectionID);
    if (auto found = pictureBatches_.find(sectionID); found != pictureBatches_.end()) {
        pictureBatches_.erase(found);
        notify(Property::pictureBatches);
    }
}

} // namespace vellory
