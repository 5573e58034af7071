#pragma once

#include "model/time/Instant.h"
#include "platform/UndoManager.h"
#include "platform/tasks/MainQueue.h"
#include "store/LibraryNotices.h"
#include "store/LibraryQueries.h"
#include "store/ProjectStorage.h"
#include "store/SaveScheduler.h"
#include "store/StoreChange.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory {

class BlockOperations;
class EntryOperations;
class LibrarySaving;
class LibraryState;
class PictureOperations;
class ProjectOperations;
class ReviewOperations;
class SectionOperations;
class TextFields;
class TypingPath;

// Every project of the library, in memory, on the main thread. Views, tools and the assistant
// read it (LibraryQueries.h) and hear of its changes (LibraryNotices.h) here; they change a
// project only through the operations of its parts, one class each: the library's projects
// (ProjectOperations.h), sections, blocks, story-bible entries, pictures, review, and the texts
// the author types (TextFields.h, TypingPath.h). Each edit runs on a copy, an edit that changes
// nothing is dropped, a change is stamped, put back, registered for undo under its action name and
// saved a moment later.
//
// With a library folder, changed projects are written by a thread of its own from immutable
// snapshots, in order; a store in memory never writes.
class LibraryStore : public LibraryQueries, public LibraryNotices {
public:
    using Clock = std::function<Instant()>;

    // Opens the library folder; never fails: problems show in `loadError` and `storageError`.
    // A new folder receives the initial projects; an existing one ignores them.
    LibraryStore(MainQueue& queue, ProjectStorage storage, std::vector<Project> initialProjects = {});
    // A library in memory: nothing is ever written.
    LibraryStore(MainQueue& queue, std::vector<Project> initialProjects);

    // A store that reads a snapshot: made, read and dropped on one thread, any thread. It
    // writes nothing and refuses every change of a project.
    LibraryStore(MainQueue& queue, Snapshot snapshot);
    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;
    // Finishes the writes already handed over; changes still waiting for their save are not
    // written: the owner calls flushDirty first.
    ~LibraryStore();

    // The operations, by what they change. Each is a small handle on this store.
    ProjectOperations library();
    SectionOperations sections();
    BlockOperations blocks();
    EntryOperations entries();
    PictureOperations pictures();
    ReviewOperations review();
    // The text of one field, as the author types it (TextFields.h).
    TextFields textFields();
    // What the author types into the fields of a project, one undo step per burst (TypingPath.h).
    TypingPath& typing();

    // The window's undo manager; never kept alive by the store.
    void setUndoManager(std::weak_ptr<UndoManager> undoManager) { undoManager_ = std::move(undoManager); }
    std::shared_ptr<UndoManager> undoManager() const { return undoManager_.lock(); }
    // The queue the store runs on, and the views that show it with it.
    MainQueue& queue() const { return queue_; }

    // The source of today's day for writing progress (today()), replaceable so that a host can
    // fix the day; the day is the local one of its time. Every other time stamp is the system's time.
    void setClock(Clock clock);

    SaveScheduler::Duration saveDelay() const;
    void setSaveDelay(SaveScheduler::Duration delay);
    SaveScheduler::Duration maxSaveLatency() const;
    void setMaxSaveLatency(SaveScheduler::Duration latency);

    // Changes not yet on disk: waiting for their save, being written, or failed.
    bool hasUnsavedChanges() const;
    // Projects changed and not yet handed to the writer, or whose last write failed.
    const std::set<std::string>& dirtyProjectIDs() const;

    // Writes a backup of the project as it is now, before a deletion. Does nothing in memory or
    // for an unknown project. Throws FileError when the backup cannot be written; a failure to
    // prune older backups only shows in `storageError`.
    void backUpProject(std::string_view projectID);
    // Marks the project dirty and saves after a pause, or at once when the oldest unsaved change
    // is too old. Does nothing in memory.
    void scheduleSave(const std::string& projectID);
    // Saves every dirty project now and waits for the writes: for quitting, and for the author's
    // retry after a save problem. Never throws; problems go to `storageError`.
    void flushDirty();

private:
    // The store's parts that change its projects and their files (store/internal/ProjectEdit.h,
    // ProjectHistory.h, LibrarySaving.h) or add and delete projects; they change the state only
    // through its own calls, which keep the index in step.
    friend struct ProjectEdit;
    friend struct ProjectHistory;
    friend class LibrarySaving;
    friend class ProjectOperations;

    LibraryStore(MainQueue& queue, std::unique_ptr<LibraryState> state, bool isSnapshot);
    void open(std::vector<Project> initialProjects);
    // ProjectEdit::run with the edit's type hidden, for test fixtures (tests/support/ProjectEdits.h).
    friend struct RawProjectEdits;
    void editRaw(std::string_view projectID, std::optional<std::string> actionName,
        const std::function<void(Project&)>& edit, ChangeScope scope);

    // The projects, their index and the library folder (store/internal/LibraryState.h), which the
    // face this store derives from reads.
    std::unique_ptr<LibraryState> state_;
    MainQueue& queue_;
    std::weak_ptr<UndoManager> undoManager_;
    // Reads a snapshot: changes are refused.
    bool isSnapshot_ = false;
    // Undo steps and queued tasks may outlive the store; they check this first.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    std::shared_ptr<TypingPath> typing_;
    // Saving to the library folder (LibrarySaving.h). Last, so it is destroyed first: its writer
    // finishes before anything it reports to goes.
    std::unique_ptr<LibrarySaving> saving_;
};

} // namespace vellory
