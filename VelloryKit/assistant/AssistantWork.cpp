/*
 * Starts paid work on a block or section and cancels it. The ID given by the caller is both the
 * name the work runs under in runner_ and the argument for the part that does it, so cancel needs
 * only that ID. The runner receives a callable that creates the task.
 */
#include "assistant/AssistantService.h"

// The entry points of the paid work: each starts its part's work under the block or section, through
// the runner.
namespace vellory {

void AssistantService::runAction(std::string actionID, std::string blockID)
{
    // Copied first because the lambda in the same call takes blockID by move, and the order in
    // which arguments are evaluated is not fixed.
    auto identifier = blockID;
    runner_.start(std::move(identifier), [this, actionID = std::move(actionID), blockID = std::move(blockID)] {
        return discardOutcome(blockActions_.perform(actionID, blockID));
    });
}

void AssistantService::runSectionAction(std::string actionID, std::string sectionID)
{
    auto identifier = sectionID;
    runner_.start(
        std::move(identifier), [this, actionID = std::move(actionID), sectionID = std::move(sectionID)] {
            return discardOutcome(sectionActions_.perform(actionID, sectionID));
        });
}

void AssistantService::generatePicture(std::string blockID, bool replacing)
{
    auto identifier = blockID;
    runner_.start(std::move(identifier),
        [this, blockID = std::move(blockID), replacing] { return pictures_.draw(blockID, replacing); });
}

void AssistantService::generateMissingPictures(std::string sectionID)
{
    auto identifier = sectionID;
    runner_.start(std::move(identifier),
        [this, sectionID = std::move(sectionID)] { return pictures_.drawMissing(sectionID); });
}

Task<void> AssistantService::discardOutcome(Task<Outcome> work)
{
    co_await std::move(work);
}

void AssistantService::cancel(std::string_view identifier)
{
    runner_.cancel(identifier);
    // Missing pictures are drawn under their section's ID, so runner_ does not know that work by a
    // block's ID.
    pictures_.stopBatchPicture(identifier);
}

} // namespace vellory
