#include "assistant/AssistantService.h"
#include "model/tree/ProjectTree.h"
#include "store/LibraryStore.h"

// The runner of the paid work: at most one piece of work per block or section, started at once and
// ended by itself or by the author, its failures told to the application once.
namespace vellory {

void AssistantService::runAction(std::string actionID, std::string blockID)
{
    auto identifier = blockID;
    startWork(std::move(identifier), [this, actionID = std::move(actionID), blockID = std::move(blockID)] {
        return discardOutcome(performAction(actionID, blockID));
    });
}

void AssistantService::runSectionAction(std::string actionID, std::string sectionID)
{
    auto identifier = sectionID;
    startWork(
        std::move(identifier), [this, actionID = std::move(actionID), sectionID = std::move(sectionID)] {
            return discardOutcome(performSectionAction(actionID, sectionID));
        });
}

void AssistantService::generatePicture(std::string blockID, bool replacing)
{
    auto identifier = blockID;
    startWork(std::move(identifier),
        [this, blockID = std::move(blockID), replacing] { return drawPicture(blockID, replacing); });
}

void AssistantService::generateMissingPictures(std::string sectionID)
{
    auto identifier = sectionID;
    startWork(std::move(identifier),
        [this, sectionID = std::move(sectionID)] { return drawMissingPictures(sectionID); });
}

Task<void> AssistantService::discardOutcome(Task<Outcome> work)
{
    co_await std::move(work);
}

void AssistantService::cancel(std::string_view identifier)
{
    runner_.cancel(identifier);
    if (auto found = batchPictures_.find(identifier); found != batchPictures_.end())
        found->second.request_stop();
}

std::optional<AssistantService::LocatedBlock> AssistantService::locateBlock(std::string_view blockID) const
{
    auto project = store_.findProject(store_.findOwningProjectID(blockID));
    if (!project)
        return std::nullopt;
    auto location = locateBlockInTree(project->sections, blockID);
    if (!location)
        return std::nullopt;
    return LocatedBlock {.project = std::move(*project),
        .section = std::move(location->section),
        .index = static_cast<std::size_t>(location->index)};
}

AssistantService::LocatedBlock AssistantService::blockToWorkOn(std::string_view blockID) const
{
    if (isRunning(blockID))
        throw AssistantError::notApplicable("The assistant is already working on this block.");
    auto located = locateBlock(blockID);
    if (!located)
        throw AssistantError::notApplicable("That block no longer exists.");
    return std::move(*located);
}

AssistantService::LocatedSection AssistantService::sectionToWorkOn(std::string_view sectionID) const
{
    if (isRunning(sectionID))
        throw AssistantError::notApplicable("The assistant is already working on this section.");
    auto project = store_.findProject(store_.findOwningProjectID(sectionID));
    auto section = project ? findSectionInTree(project->sections, sectionID) : std::nullopt;
    if (!section)
        throw AssistantError::notApplicable("That section no longer exists.");
    return LocatedSection {.project = std::move(*project), .section = std::move(*section)};
}

} // namespace vellory
