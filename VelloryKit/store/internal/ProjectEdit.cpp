#include "store/internal/ProjectEdit.h"

#include "model/time/ProgressRecording.h"
#include "platform/files/FileError.h"
#include "store/StoreError.h"
#include "store/internal/LibrarySaving.h"
#include "store/internal/ObjectIndex.h"
#include "store/internal/ProjectRevision.h"

#include <chrono>
#include <utility>

namespace vellory {

std::size_t ProjectEdit::check(const LibraryStore& store, std::string_view projectID)
{
    auto index = store.indexOf(projectID);
    if (!index)
        throw StoreError::notFound("project " + std::string(projectID));
    if (store.isSnapshot_)
        throw StoreError::invalidArgument("A copy of the library taken for reading cannot be changed.");
    if (store.projects_[*index].isNewerFormat()) {
        throw StoreError::invalidArgument(
            "This project was written by a newer version of Vellory. Update Vellory to change it.");
    }
    return *index;
}

void ProjectEdit::commit(LibraryStore& store, std::string projectID, Project working,
    std::optional<std::string> actionName, ChangeScope scope)
{
    // The edit may have run code that changed the library; find the project again.
    auto index = store.indexOf(projectID);
    if (!index)
        throw StoreError::notFound("project " + projectID);
    auto& projects = store.projects_;
    if (working == projects[*index])
        return;
    if (working.progress.empty())
        recordProgress(working, projects[*index].wordCount(), store.today());
    working.updatedAt = std::chrono::system_clock::now();
    Project old = std::exchange(projects[*index], std::move(working));
    store.index_->replaced(projects, *index, old);
    store.notifyProject(projectID, std::move(scope));
    if (actionName)
        ProjectHistory::registerRestore(store, projectID, std::move(old), *actionName, &projects[*index]);
    store.scheduleSave(projectID);
}

void LibraryStore::editRaw(std::string_view projectID, std::optional<std::string> actionName,
    const std::function<void(Project&)>& edit, ChangeScope scope)
{
    ProjectEdit::run(*this, projectID, std::move(actionName), edit, std::move(scope));
}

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
