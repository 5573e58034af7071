#include "store/internal/ProjectHistory.h"

#include "platform/files/FileError.h"
#include "store/internal/LibrarySaving.h"
#include "store/internal/ObjectIndex.h"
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
    auto& projects = store.projects_;
    auto index = store.indexOf(projectID);
    std::optional<Project> current;
    if (index)
        current = projects[*index];
    if (!revision) {
        if (index) {
            removeProjectAt(store, *index);
            if (store.storage_) {
                try {
                    store.saving_->moveFileToDeleted(projectID);
                } catch (const FileError& error) {
                    store.setStorageError(error.message());
                }
            }
        }
        registerRestore(store, projectID, std::move(current), actionName);
        return;
    }
    if (index) {
        projects[*index] = revision->applyTo(*current);
        store.index_->replaced(projects, *index, *current);
    } else if (revision->isWhole()) {
        if (store.storage_)
            store.saving_->moveFileBack(projectID);
        projects.push_back(revision->wholeProject());
        store.index_->added(projects, projects.size() - 1);
    } else {
        // Only a step that removed the project brings it back; nothing else can.
        return;
    }
    store.notifyProject(projectID);
    store.scheduleSave(projectID);
    const Project* restored = current ? &projects[*store.indexOf(projectID)] : nullptr;
    registerRestore(store, projectID, std::move(current), actionName, restored);
}

void ProjectHistory::removeProjectAt(LibraryStore& store, std::size_t index)
{
    auto& projects = store.projects_;
    Project removed = std::move(projects[index]);
    const auto projectID = removed.id;
    projects.erase(projects.begin() + static_cast<std::ptrdiff_t>(index));
    store.index_->removed(projects, removed);
    store.saving_->forget(projectID);
    store.notifyProject(projectID);
}

} // namespace vellory
