#pragma once

#include "model/CalendarDay.h"
#include "model/CodexEntry.h"
#include "model/Instant.h"
#include "model/ManuscriptKinds.h"
#include "model/Project.h"
#include "platform/MainQueue.h"
#include "platform/Observers.h"
#include "platform/UndoManager.h"
#include "store/ActivityLog.h"
#include "store/ProjectStorage.h"
#include "store/ProjectWriter.h"
#include "store/SaveScheduler.h"
#include "store/StoreChange.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellory {

// Every project of the library, in memory, on the main thread. Views, tools and the assistant
// read copies and change a project only through `mutate` (or the named operations built on it):
// an edit runs on a copy, an edit that changes nothing is dropped, a change is stamped, put back,
// registered for undo under its action name and saved a moment later.
//
// With a library folder, changed projects are written by a thread of its own from immutable
// snapshots, in order; a store in memory never writes. Observers hear one notice per change.
class LibraryStore {
public:
    using Clock = std::function<Instant()>;

    // Opens the library folder; never fails: problems show in `loadError` and `storageError`.
    // A new folder receives the initial projects; an existing one ignores them.
    LibraryStore(MainQueue& queue, ProjectStorage storage, std::vector<Project> initialProjects = {});
    // A library in memory: nothing is ever written.
    LibraryStore(MainQueue& queue, std::vector<Project> initialProjects);
    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;
    // Finishes the writes already handed over; changes still waiting for their save are not
    // written: the owner calls flushDirty first.
    ~LibraryStore();

    // In library order: the order the folder gave, added projects at the end.
    const std::vector<Project>& projects() const { return projects_; }
    std::optional<Project> findProject(std::optional<std::string_view> projectID) const;
    // The first project, in library order, that holds the object (judged by its ID's kind).
    std::optional<std::string> findOwningProjectID(std::string_view objectID) const;
    // Where an entry image's file lies; none in memory or for a name that is not ours.
    std::optional<std::filesystem::path> resolveAssetURL(
        const EntryImage& image, std::string_view projectID) const;

    const std::optional<std::string>& focusedProjectID() const { return focusedProjectID_; }
    const std::optional<std::string>& focusedSectionID() const { return focusedSectionID_; }
    const std::optional<std::string>& focusedEntryID() const { return focusedEntryID_; }
    void setFocusedProjectID(std::optional<std::string> id);
    void setFocusedSectionID(std::optional<std::string> id);
    void setFocusedEntryID(std::optional<std::string> id);

    // The newest tool calls, oldest first.
    const std::vector<ActivityEntry>& activity() const { return activity_.entries(); }
    std::int64_t activityLimit() const { return activity_.limit(); }
    void setActivityLimit(std::int64_t limit) { activity_.setLimit(limit); }
    void recordActivity(ActivityEntry entry);
    void clearActivity();

    // The last problem with saving, as one line for the author; none when everything is saved.
    const std::optional<std::string>& storageError() const { return storageError_; }
    // What went wrong opening the library: files that could not be read, projects opened
    // read-only. Stays until the author dismisses it, whatever is saved meanwhile.
    const std::optional<std::string>& loadError() const { return loadError_; }
    void dismissLoadError();

    // The window's undo manager; never kept alive by the store.
    void setUndoManager(std::weak_ptr<UndoManager> undoManager) { undoManager_ = std::move(undoManager); }

    const std::optional<ProjectStorage>& storage() const { return storage_; }

    // The source of today's day for writing progress, replaceable so that a host can fix the
    // day; the day is the local one of its time. Every other time stamp is the system's time.
    void setClock(Clock clock) { clock_ = std::move(clock); }
    CalendarDay today() const;

    SaveScheduler::Duration saveDelay() const { return scheduler_.saveDelay(); }
    void setSaveDelay(SaveScheduler::Duration delay) { scheduler_.setSaveDelay(delay); }
    SaveScheduler::Duration maxSaveLatency() const { return scheduler_.maxSaveLatency(); }
    void setMaxSaveLatency(SaveScheduler::Duration latency) { scheduler_.setMaxSaveLatency(latency); }

    // Changes not yet on disk: waiting for their save, being written, or failed.
    bool hasUnsavedChanges() const { return !scheduler_.dirty().empty() || !writesInFlight_.empty(); }
    // Projects changed and not yet handed to the writer, or whose last write failed.
    const std::set<std::string>& dirtyProjectIDs() const { return scheduler_.dirty(); }

    // Runs the edit on a copy of the project and keeps the copy when it differs: stamps
    // `updatedAt`, records the first progress of a project that has none, registers an undo step
    // under the action name (when given and the undo manager is alive), tells observers and
    // schedules the save. Returns the edit's value. Throws StoreError for an unknown project or
    // one written by a newer version of Vellory, and whatever the edit throws; then nothing changed.
    template<class Edit>
    auto mutate(std::string_view projectID, std::optional<std::string> actionName, Edit&& edit,
        ChangeScope scope = {}) -> std::invoke_result_t<Edit&, Project&>
    {
        auto index = indexForEdit(projectID);
        Project working = projects_[index];
        if constexpr (std::is_void_v<std::invoke_result_t<Edit&, Project&>>) {
            edit(working);
            commitEdit(std::string(projectID), std::move(working), std::move(actionName), std::move(scope));
        } else {
            auto result = edit(working);
            commitEdit(std::string(projectID), std::move(working), std::move(actionName), std::move(scope));
            return result;
        }
    }

    // The body of every undo and redo step: puts the snapshot back (keeping the current writing
    // progress), or removes the project when the snapshot is none, and registers the inverse.
    void restoreProject(
        const std::string& projectID, std::optional<Project> snapshot, const std::string& actionName);

    // Writes a backup of the project as it is now, before a deletion. Does nothing in memory or
    // for an unknown project. Throws FileError when the backup cannot be written; a failure to
    // prune older backups only shows in `storageError`.
    void backUpProject(std::string_view projectID);

    // Appends a project (recording today's progress when it has none), undoable as "New Project".
    // Throws StoreError for an ID that is not a project ID or is already in the library.
    Project addProject(Project project);
    Project createProject(std::string title, ProjectKind kind, std::string author, std::string language);

    // Marks the project dirty and saves after a pause, or at once when the oldest unsaved change
    // is too old. Does nothing in memory.
    void scheduleSave(const std::string& projectID);
    // Saves every dirty project now and waits for the writes: for quitting, and for the author's
    // retry after a save problem. Never throws; problems go to `storageError`.
    void flushDirty();

    [[nodiscard]] Subscription subscribe(std::function<void(const StoreChange&)> callback)
    {
        return observers_.subscribe(std::move(callback));
    }

private:
    std::size_t indexForEdit(std::string_view projectID) const;
    void commitEdit(
        std::string projectID, Project working, std::optional<std::string> actionName, ChangeScope scope);
    std::optional<std::size_t> indexOf(std::string_view projectID) const;
    void registerRestore(
        const std::string& projectID, std::optional<Project> snapshot, const std::string& actionName);
    void removeProjectAt(std::size_t index);
    // Waits for the project's writes in flight, then moves its file into Backups.
    void moveFileToDeleted(const std::string& projectID);

    void open(std::vector<Project> initialProjects);
    void saveInBackground();
    void handOverDirtyProjects();
    void applyWriteOutcomes();
    void updateStorageError();
    void setStorageError(std::optional<std::string> text);
    void setLoadError(std::optional<std::string> text);
    void notify(StoreChange change) const { observers_.notify(change); }
    void notifyProject(const std::string& projectID, ChangeScope scope = {}) const
    {
        notify({StoreChange::Property::projects, projectID, std::move(scope)});
    }

    MainQueue& queue_;
    std::vector<Project> projects_;
    std::optional<std::string> focusedProjectID_;
    std::optional<std::string> focusedSectionID_;
    std::optional<std::string> focusedEntryID_;
    ActivityLog activity_;
    std::optional<std::string> storageError_;
    std::optional<std::string> loadError_;
    std::weak_ptr<UndoManager> undoManager_;
    std::optional<ProjectStorage> storage_;
    Clock clock_;
    SaveScheduler scheduler_;
    // The serial of the newest write handed over for each project not yet answered.
    std::map<std::string, std::uint64_t> writesInFlight_;
    // The failure line of each project whose newest answered write failed.
    std::map<std::string, std::string> writeFailures_;
    std::uint64_t nextWriteSerial_ = 1;
    Observers<const StoreChange&> observers_;
    // Undo steps and queued tasks may outlive the store; they check this first.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    // Last, so it is destroyed first: its thread finishes before anything it reports to goes.
    std::unique_ptr<ProjectWriter> writer_;
};

} // namespace vellory
