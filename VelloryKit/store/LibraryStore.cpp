#include "store/LibraryStore.h"

#include "model/time/CalendarDayArithmetic.h"
#include "model/records/IDGen.h"
#include "model/file/JSONRecordError.h"
#include "model/time/ProgressRecording.h"
#include "model/tree/ProjectTree.h"
#include "platform/files/FileError.h"
#include "store/StoreError.h"
#include "platform/text/Joined.h"
#include "store/internal/LibrarySaving.h"
#include "store/internal/ObjectIndex.h"
#include "store/internal/ProjectRevision.h"
#include "store/internal/StoreLookups.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace vellory {

namespace {

Instant systemNow()
{
    return std::chrono::system_clock::now();
}

std::string newerFormatNotice(const Project& project)
{
    return project.displayTitle()
        + " was written by a newer version of Vellory. It is shown, but changes to it are refused, so that "
          "nothing "
          "it holds is lost.";
}

} // namespace

LibraryStore::LibraryStore(MainQueue& queue, ProjectStorage storage, std::vector<Project> initialProjects)
    : queue_(queue)
    , storage_(std::move(storage))
    , clock_(systemNow)
    , saving_(std::make_unique<LibrarySaving>(*this))
{
    open(std::move(initialProjects));
    index_ = std::make_unique<ObjectIndex>(projects_);
}

LibraryStore::LibraryStore(MainQueue& queue, std::vector<Project> initialProjects)
    : queue_(queue)
    , projects_(std::move(initialProjects))
    , clock_(systemNow)
    , saving_(std::make_unique<LibrarySaving>(*this))
{
    index_ = std::make_unique<ObjectIndex>(projects_);
}

LibraryStore::LibraryStore(MainQueue& queue, Snapshot snapshot)
    : queue_(queue)
    , projects_(std::move(snapshot.projects))
    , storage_(std::move(snapshot.storage))
    , clock_(systemNow)
    , isSnapshot_(true)
    , saving_(std::make_unique<LibrarySaving>(*this))
{
    index_ = std::make_unique<ObjectIndex>(projects_);
}

LibraryStore::Snapshot LibraryStore::snapshot() const
{
    return {projects_, storage_};
}

LibraryStore::~LibraryStore() = default;

void LibraryStore::open(std::vector<Project> initialProjects)
{
    const auto& storage = *storage_;
    std::size_t written = 0;
    try {
        bool existed = storage.hasProjectsFolder();
        storage.createFolders();
        if (existed) {
            auto loaded = storage.loadAll();
            projects_ = std::move(loaded.projects);
            for (auto& [projectID, file] : loaded.files)
                saving_->keepFile(projectID, std::move(file));
            std::vector<std::string> notices;
            if (!loaded.failures.empty()) {
                std::vector<std::string> files;
                for (const auto& failure : loaded.failures)
                    files.push_back(failure.file.filename().string() + " (" + failure.message + ")");
                notices.push_back(
                    "Could not read " + joined(files, ", ") + ". The files were left untouched.");
            }
            for (const auto& project : projects_) {
                if (project.isNewerFormat())
                    notices.push_back(newerFormatNotice(project));
            }
            if (!notices.empty())
                setLoadError(joined(notices, " "));
            return;
        }
        projects_ = initialProjects;
        for (; written < initialProjects.size(); ++written)
            saving_->keepFile(initialProjects[written].id, storage.save(initialProjects[written], std::nullopt));
    } catch (const FileError& error) {
        setLoadError("Could not open the library at " + storage.root().string() + ": " + error.message());
    } catch (const JSONRecordError& error) {
        setLoadError("Could not open the library at " + storage.root().string() + ": " + error.message());
    } catch (const StoreError& error) {
        setLoadError("Could not open the library at " + storage.root().string() + ": " + error.message());
    }
    if (projects_.empty())
        projects_ = std::move(initialProjects);
    // Projects the new folder did not take wait for the next save instead of living in memory only.
    for (std::size_t i = written; i < projects_.size(); ++i)
        saving_->scheduler().markUnsaved(projects_[i].id);
}

std::optional<std::size_t> LibraryStore::indexOf(std::string_view projectID) const
{
    return index_->findProject(projects_, projectID);
}

std::optional<Project> LibraryStore::findProject(std::optional<std::string_view> projectID) const
{
    if (!projectID)
        return std::nullopt;
    auto index = indexOf(*projectID);
    if (!index)
        return std::nullopt;
    return projects_[*index];
}

std::optional<ObjectPlace> LibraryStore::locate(std::string_view objectID) const
{
    return findObject(*this, objectID);
}

bool LibraryStore::holds(std::string_view objectID) const
{
    return index_->find(projects_, objectID).has_value();
}

std::optional<std::string> LibraryStore::findOwningProjectID(std::string_view objectID) const
{
    if (auto place = findObject(*this, objectID))
        return projects_[place->projectIndex].id;
    return std::nullopt;
}

std::optional<std::filesystem::path> LibraryStore::resolveAssetURL(
    const EntryImage& image, std::string_view projectID) const
{
    if (!storage_ || !ProjectStorage::isProjectID(projectID) || !ProjectStorage::isAssetName(image.file))
        return std::nullopt;
    return storage_->assetURL(projectID, image.file);
}

void LibraryStore::setStorageError(std::optional<std::string> text)
{
    if (storageError_ == text)
        return;
    storageError_ = std::move(text);
    notify({StoreChange::Property::storageError});
}

void LibraryStore::setLoadError(std::optional<std::string> text)
{
    if (loadError_ == text)
        return;
    loadError_ = std::move(text);
    notify({StoreChange::Property::loadError});
}

void LibraryStore::dismissLoadError()
{
    setLoadError(std::nullopt);
}

CalendarDay LibraryStore::today() const
{
    return calendarDayFromDate(clock_());
}

std::size_t LibraryStore::indexForEdit(std::string_view projectID) const
{
    auto index = indexOf(projectID);
    if (!index)
        throw StoreError::notFound("project " + std::string(projectID));
    if (isSnapshot_)
        throw StoreError::invalidArgument("A copy of the library taken for reading cannot be changed.");
    if (projects_[*index].isNewerFormat()) {
        throw StoreError::invalidArgument(
            "This project was written by a newer version of Vellory. Update Vellory to change it.");
    }
    return *index;
}

void LibraryStore::commitEdit(
    std::string projectID, Project working, std::optional<std::string> actionName, ChangeScope scope)
{
    // The edit may have run code that changed the library; find the project again.
    auto index = indexOf(projectID);
    if (!index)
        throw StoreError::notFound("project " + projectID);
    if (working == projects_[*index])
        return;
    if (working.progress.empty())
        recordProgress(working, projects_[*index].wordCount(), today());
    working.updatedAt = systemNow();
    Project old = std::exchange(projects_[*index], std::move(working));
    index_->replaced(projects_, *index, old);
    notifyProject(projectID, std::move(scope));
    if (actionName)
        registerRestore(projectID, std::move(old), *actionName, &projects_[*index]);
    scheduleSave(projectID);
}

void LibraryStore::registerRestore(const std::string& projectID, std::optional<Project> before,
    const std::string& actionName, const Project* after)
{
    auto undoManager = undoManager_.lock();
    if (!undoManager)
        return;
    std::shared_ptr<const ProjectRevision> revision;
    if (before) {
        revision = std::make_shared<const ProjectRevision>(
            after ? ProjectRevision::between(*before, *after) : ProjectRevision::whole(std::move(*before)));
    }
    undoManager->registerUndo([this, alive = std::weak_ptr<int>(lifetime_), projectID, revision, actionName] {
        if (alive.lock())
            restoreProject(projectID, revision, actionName);
    });
    undoManager->setActionName(actionName);
}

void LibraryStore::restoreProject(const std::string& projectID,
    const std::shared_ptr<const ProjectRevision>& revision, const std::string& actionName)
{
    auto index = indexOf(projectID);
    std::optional<Project> current;
    if (index)
        current = projects_[*index];
    if (!revision) {
        if (index) {
            removeProjectAt(*index);
            if (storage_) {
                try {
                    saving_->moveFileToDeleted(projectID);
                } catch (const FileError& error) {
                    setStorageError(error.message());
                }
            }
        }
        registerRestore(projectID, std::move(current), actionName);
        return;
    }
    if (index) {
        projects_[*index] = revision->applyTo(*current);
        index_->replaced(projects_, *index, *current);
    } else if (revision->isWhole()) {
        if (storage_)
            saving_->moveFileBack(projectID);
        projects_.push_back(revision->wholeProject());
        index_->added(projects_, projects_.size() - 1);
    } else {
        // Only a step that removed the project brings it back; nothing else can.
        return;
    }
    notifyProject(projectID);
    scheduleSave(projectID);
    const Project* restored = current ? &projects_[*indexOf(projectID)] : nullptr;
    registerRestore(projectID, std::move(current), actionName, restored);
}

void LibraryStore::removeProjectAt(std::size_t index)
{
    Project removed = std::move(projects_[index]);
    const auto projectID = removed.id;
    projects_.erase(projects_.begin() + static_cast<std::ptrdiff_t>(index));
    index_->removed(projects_, removed);
    saving_->forget(projectID);
    notifyProject(projectID);
}

void LibraryStore::backUpProject(std::string_view projectID)
{
    if (!storage_)
        return;
    auto index = indexOf(projectID);
    if (!index)
        return;
    auto backup = storage_->backup(projects_[*index], systemNow());
    if (backup.pruningProblem)
        setStorageError(*backup.pruningProblem);
}

Project LibraryStore::addProject(Project project)
{
    if (!ProjectStorage::isProjectID(project.id))
        throw StoreError::invalidArgument(
            "A project needs an ID made by Vellory, not \"" + project.id + "\".");
    if (indexOf(project.id))
        throw StoreError::invalidArgument(
            "A project with the ID " + project.id + " is already in the library.");
    if (project.progress.empty())
        recordProgress(project, project.wordCount(), today());
    projects_.push_back(project);
    index_->added(projects_, projects_.size() - 1);
    notifyProject(project.id);
    registerRestore(project.id, std::nullopt, "New Project");
    scheduleSave(project.id);
    return project;
}

Project LibraryStore::createProject(
    std::string title, ProjectKind kind, std::string author, std::string language)
{
    Project project;
    project.formatVersion = Project::currentFormatVersion;
    project.id = IDGen::make("prj");
    project.title = std::move(title);
    project.kind = kind;
    project.author = std::move(author);
    project.language = std::move(language);
    project.artDirection = ArtDirection {};
    project.createdAt = systemNow();
    project.updatedAt = project.createdAt;
    return addProject(std::move(project));
}

void LibraryStore::scheduleSave(const std::string& projectID)
{
    if (storage_)
        saving_->scheduler().schedule(projectID);
}

void LibraryStore::flushDirty()
{
    saving_->flush();
}

bool LibraryStore::hasUnsavedChanges() const
{
    return saving_->hasUnsavedChanges();
}

const std::set<std::string>& LibraryStore::dirtyProjectIDs() const
{
    return saving_->scheduler().dirty();
}

SaveScheduler::Duration LibraryStore::saveDelay() const
{
    return saving_->scheduler().saveDelay();
}

void LibraryStore::setSaveDelay(SaveScheduler::Duration delay)
{
    saving_->scheduler().setSaveDelay(delay);
}

SaveScheduler::Duration LibraryStore::maxSaveLatency() const
{
    return saving_->scheduler().maxSaveLatency();
}

void LibraryStore::setMaxSaveLatency(SaveScheduler::Duration latency)
{
    saving_->scheduler().setMaxSaveLatency(latency);
}

} // namespace vellory
