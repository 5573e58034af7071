/*
 * Checks that a project may be changed, and puts an edited copy in its place. The check runs
 * before the caller edits its copy; commit then replaces the stored project, tells observers,
 * registers the undo step and schedules the save, in that order.
 */
#include "store/internal/ProjectEdit.h"

#include "model/time/ProgressRecording.h"
#include "store/StoreError.h"
#include "store/internal/ProjectHistory.h"

#include <chrono>
#include <utility>

namespace vellory {

std::size_t ProjectEdit::check(const LibraryStore& store, std::string_view projectID)
{
    auto index = store.state_->indexOf(projectID);
    if (!index)
        throw StoreError::notFound("project " + std::string(projectID));
    if (store.isSnapshot_)
        throw StoreError::invalidArgument("A copy of the library taken for reading cannot be changed.");
    if ((*store.state_)[*index].isNewerFormat()) {
        throw StoreError::invalidArgument(
            "This project was written by a newer version of Vellory. Update Vellory to change it.");
    }
    return *index;
}

void ProjectEdit::commit(LibraryStore& store, std::string projectID, Project working,
    std::optional<std::string> actionName, ChangeScope scope)
{
    // The edit may have run code that changed the library; find the project again.
    auto& state = *store.state_;
    auto index = state.indexOf(projectID);
    if (!index)
        throw StoreError::notFound("project " + projectID);
    // An equal copy ends here, leaving the date, undo steps and save queue alone. The comparison
    // has to come before the stamp below, which would make the copies differ.
    if (working == state[*index])
        return;
    // Runs before the replacement, while the state still gives the word count from before the
    // edit.
    if (working.progress.empty())
        recordProgress(working, state[*index].wordCount(), store.today());
    working.updatedAt = std::chrono::system_clock::now();
    Project old = state.replace(*index, std::move(working));
    store.notifyProject(projectID, std::move(scope));
    if (actionName)
        ProjectHistory::registerRestore(store, projectID, std::move(old), *actionName, &state[*index]);
    store.scheduleSave(projectID);
}

} // namespace vellory
