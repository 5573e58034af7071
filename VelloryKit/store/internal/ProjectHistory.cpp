/*
 * Undo and redo share one mechanism: registerRestore wraps a revision in an undo step, and restore
 * applies it, then registers the state it replaced as the next step. A null revision stands for a
 * project that was absent, so applying it removes the project.
 */
#include "store/internal/ProjectHistory.h"

#include "platform/files/FileError.h"
#include "store/internal/LibrarySaving.h"
#include "store/internal/LibraryState.h"
#include "store/internal/ProjectRevision.h"

#include <utility>

namespace vellory {

void ProjectHistory::registerRestore(LibraryStore& store, const std::string& projectID,
    std::optional<Project> before, const std::string& actionName, const Project* after)
{
    auto undoManager = store.undoManager();
    if (!undoManager)
        return;
    std::shared_ptr<const ProjectRevision> revision;
    if (before) {
        revision = std::make_shared<const ProjectRevision>(
            after ? ProjectRevision::between(*before, *after) : ProjectRevision::whole(std::move(*before)));
    }
    // The step may outlive the store, whose raw pointer it holds; once lifetime_ has expired, the
    // step does nothing.
    undoManager->registerUndo(
        [store = &store, alive = std::weak_ptr<int>(store.lifetime_), projectID, revision, actionName] {
            if (alive.lock())
                restore(*store, projectID, revision, actionName);
        });
    undoManager->setActionName(actionName);
}

void ProjectHistory::restore(LibraryStore& store, const std::string& projectID,
    const std::shared_ptr<const ProjectRevision>& revision, const std::string& actionName)
{
    auto& state = *store.state_;
    auto index = state.indexOf(projectID);
    // Copied before anything changes, because it becomes the `before` of the inverse step.
    std::optional<Project> current;
    if (index)
        current = state[*index];
    if (!revision) {
        if (index) {
            removeProjectAt(store, *index);
            if (state.storage()) {
                try {
                    store.saving_->moveFileToDeleted(projectID);
                } catch (const FileError& error) {
                    // A failed file move is reported, but the removal in memory stands and its
                    // inverse is still registered.
                    store.setStorageError(error.message());
                }
            }
        }
        // Without `after`, the inverse keeps the project whole, which the isWhole branch below
        // needs to bring it back.
        registerRestore(store, projectID, std::move(current), actionName);
        return;
    }
    if (index) {
        state.replace(*index, revision->applyTo(*current));
    } else if (revision->isWhole()) {
        // The file returns first, so if this throws, the library has not gained the project.
        if (state.storage())
            store.saving_->moveFileBack(projectID);
        state.add(revision->wholeProject());
    } else {
        // Only a step that removed the project brings it back; nothing else can.
        return;
    }
    store.notifyProject(projectID);
    store.scheduleSave(projectID);
    // Null when the project was just brought back: the inverse is then a removal and has nothing
    // to compare.
    const Project* restored = current ? &state[*state.indexOf(projectID)] : nullptr;
    registerRestore(store, projectID, std::move(current), actionName, restored);
}

void ProjectHistory::removeProjectAt(LibraryStore& store, std::size_t index)
{
    const auto projectID = store.state_->removeAt(index).id;
    store.saving_->forget(projectID);
    store.notifyProject(projectID);
}

} // namespace vellory
