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

void AssistantService::startWork(std::string identifier, std::function<Task<void>()> work)
{
    if (tasks_.contains(identifier))
        return;
    // In the map before the task starts: a task may end before `start` returns, and its completion
    // then finds the entry it removes.
    tasks_.emplace(identifier, TaskHandle());
    // The group never calls the completion once the service has gone, so it needs no hold on it.
    auto handle = group_.start(work(),
        std::function<void(TaskResult<void>)>(
            [this, identifier](TaskResult<void> result) { workEnded(identifier, result.error()); }));
    if (auto found = tasks_.find(identifier); found != tasks_.end())
        found->second = std::move(handle);
}

void AssistantService::workEnded(const std::string& identifier, std::exception_ptr failure)
{
    if (failure && onFailure_) {
        try {
            std::rethrow_exception(failure);
        } catch (const TaskCancelled&) {
        } catch (const std::exception& error) {
            onFailure_(error.what());
        }
    }
    tasks_.erase(identifier);
}

void AssistantService::cancel(std::string_view identifier)
{
    if (auto found = tasks_.find(identifier); found != tasks_.end())
        found->second.cancel();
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

std::string AssistantService::currentModelID() const
{
    const auto* model = currentModel();
    return model ? model->id : std::string();
}

void AssistantService::setRunning(const std::string& identifier, std::string label)
{
    if (auto found = running_.find(identifier); found != running_.end() && found->second == label)
        return;
    running_[identifier] = std::move(label);
    notify(Property::running);
}

void AssistantService::removeRunning(std::string_view identifier)
{
    if (auto found = running_.find(identifier); found != running_.end()) {
        running_.erase(found);
        notify(Property::running);
    }
}

} // namespace vellory
