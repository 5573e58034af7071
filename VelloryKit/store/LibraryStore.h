#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/PageSetup.h"
#include "model/records/Project.h"
#include "model/records/ProjectTemplate.h"
#include "model/records/SectionLayout.h"
#include "model/time/CalendarDay.h"
#include "model/time/Instant.h"
#include "model/tree/BlockPlacement.h"
#include "model/tree/JoinPoint.h"
#include "model/tree/SectionTreeEdits.h"
#include "platform/UndoManager.h"
#include "platform/tasks/MainQueue.h"
#include "store/EditRequests.h"
#include "store/LibraryNotices.h"
#include "store/LibraryQueries.h"
#include "store/ProjectStorage.h"
#include "store/SaveScheduler.h"
#include "store/StoreChange.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory {

class LibrarySaving;
class TypingPath;
struct TypedField;

// Every project of the library, in memory, on the main thread. Views, tools and the assistant
// read copies and change a project only through the named operations below: each edit runs on a
// copy, an edit that changes nothing is dropped, a change is stamped, put back, registered for
// undo under its action name and saved a moment later.
//
// With a library folder, changed projects are written by a thread of its own from immutable
// snapshots, in order; a store in memory never writes. Observers hear one notice per change
// (LibraryNotices.h); readers find projects and objects through the index (LibraryQueries.h).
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

    // The window's undo manager; never kept alive by the store.
    void setUndoManager(std::weak_ptr<UndoManager> undoManager) { undoManager_ = std::move(undoManager); }
    std::shared_ptr<UndoManager> undoManager() const { return undoManager_.lock(); }
    // The queue the store runs on, and the views that show it with it.
    MainQueue& queue() const { return queue_; }
    // What the author types into the fields of a project, one undo step per burst (TypingPath.h).
    TypingPath& typing();

    const std::optional<ProjectStorage>& storage() const { return storage_; }

    // The source of today's day for writing progress, replaceable so that a host can fix the
    // day; the day is the local one of its time. Every other time stamp is the system's time.
    void setClock(Clock clock) { clock_ = std::move(clock); }
    CalendarDay today() const;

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

    // ---- Project operations (LibraryStoreProjects.cpp) ----
    // What the operations take (EditRequests.h), by their names here too.
    using ArtDirectionUpdate = vellory::ArtDirectionUpdate;
    using ProjectUpdate = vellory::ProjectUpdate;
    using NewSection = vellory::NewSection;
    using NewEntry = vellory::NewEntry;
    using EntryUpdate = vellory::EntryUpdate;
    using AcceptAllResult = vellory::AcceptAllResult;

    Project createProject(
        std::string title, const ProjectTemplate& projectTemplate, std::string author, std::string language);
    // "The Night Ferry", built afresh.
    Project addSampleProject();
    // "Edit Project" when undoable; otherwise saved without an undo step.
    void updateProject(std::string_view projectID, ProjectUpdate update, bool undoable);
    void updateArtDirection(std::string_view projectID, ArtDirectionUpdate update);
    void setPageSetup(std::string_view projectID, const PageSetup& page);
    // A flow layout is stored as given; none lets the page setup's layout for the kind apply.
    void setSectionLayout(std::string_view sectionID, std::optional<SectionLayout> layout);
    // The book's layout for a kind of section, starting from the project's page setup or, when it
    // has none, from `effectivePage`: the one its exports are laid out on (see effectivePageSetup),
    // which the project then keeps as its own. A flow layout is never stored. With applyToAll,
    // sections of the kind drop their own layouts.
    void setDefaultLayout(std::string_view projectID, SectionKind kind, std::optional<SectionLayout> layout,
        bool applyToAll, const PageSetup& effectivePage);
    // A target below 1 removes it.
    void setWordTarget(std::string_view projectID, std::optional<std::int64_t> target);
    void setDeadline(std::string_view projectID, std::optional<CalendarDay> deadline);
    // Backs the project up and moves its file into Backups, then forgets it. When either fails the
    // project stays as it was, unsaved changes included.
    void deleteProject(std::string_view projectID);

    // ---- Section operations (LibraryStoreSections.cpp) ----
    // Under the parent (the top level when none), at the index: absent, negative or past the end
    // appends. "New Section".
    Section createSection(std::string_view projectID, const std::optional<std::string>& parentID,
        std::optional<std::int64_t> index, NewSection section);
    // The kind of the parent's last child, else the one its kind suggests; at the top level the
    // kind of the last top-level section, else the project kind's.
    static SectionKind chooseNewSectionKind(
        const Project& project, const std::optional<std::string>& parentID);
    void updateSection(std::string_view sectionID, SectionUpdate update, bool undoable);
    // A target below 1 removes it. "Set Word Target".
    void setSectionWordTarget(std::string_view sectionID, std::optional<std::int64_t> target);
    void setShowTitle(std::string_view sectionID, std::optional<bool> show);
    // Refuses a move under the section itself and one that would nest sections deeper than a
    // project file may hold.
    void moveSection(std::string_view sectionID, const std::optional<std::string>& newParentID,
        std::optional<std::int64_t> index);
    // Backs the project up first; clears the plot beats' links to the removed sections, and the
    // focus when it was on one of them. Returns the removed section with its subtree.
    Section deleteSection(std::string_view sectionID);

    // ---- Block operations (LibraryStoreBlocks.cpp) ----
    // Offsets count UTF-16 code units, as the editor's text views do.

    // The blocks go in as given (with their IDs) at the index clamped to the section's blocks, or
    // at the end. "New Block" or "New Blocks".
    std::vector<Block> insertBlocks(
        std::vector<Block> blocks, std::string_view sectionID, std::optional<std::int64_t> index);
    std::vector<Block> insertBlocksAfter(std::vector<Block> blocks, std::string_view blockID);
    // "Change Block Kind" for a kind alone, else "Edit Block"; no undo step unless undoable.
    void updateBlock(std::string_view blockID, std::optional<std::string> text, std::optional<BlockKind> kind,
        bool undoable);
    // Typing: saved, never undoable here, never fails. The block is found once, through the
    // index. Returns the text replaced; none when nothing changed.
    std::optional<SharedText> setBlockText(std::string_view blockID, SharedText text);
    // Typing into another field of a project (TypingPath.h), as setBlockText.
    std::optional<SharedText> replaceFieldText(const TypedField& field, const SharedText& text);
    // "New Paragraph"; returns the new block holding the text from the offset on.
    Block splitBlock(std::string_view blockID, std::int64_t offset, std::optional<BlockKind> kind);
    void moveBlock(std::string_view blockID, const std::optional<std::string>& targetSectionID,
        std::optional<std::int64_t> index);
    // With backup, the project is backed up first.
    void deleteBlock(std::string_view blockID, bool backup);
    // A new illustration with the brief (trimmed), and the picture when bytes are given.
    Block insertIllustration(std::string_view brief,
        std::optional<std::span<const std::uint8_t>> pictureBytes, std::optional<PictureShape> shape,
        const BlockPlacement& placement);
    // Runs the block into the one before it; a scene break before it is deleted instead. None for
    // the first block of a section.
    std::optional<JoinPoint> joinWithPrevious(std::string_view blockID);

    // ---- Story-bible operations (LibraryStoreEntries.cpp) ----
    CodexEntry createEntry(std::string_view projectID, NewEntry entry);
    // "Edit Entry" when undoable. Relations and images are checked where they are new or changed,
    // so one whose target or file has gone does not lock the rest (and can be removed).
    void updateEntry(std::string_view entryID, EntryUpdate update, bool undoable);
    // Backs the project up first; removes the entry's links and the relations pointing at it.
    void deleteEntry(std::string_view entryID);
    void setEntryLinked(std::string_view entryID, std::string_view sectionID, bool linked);
    // All sections or none. "Link Entry".
    void linkEntry(std::string_view entryID, const std::vector<std::string>& sectionIDs);
    void setLinkDismissed(std::string_view entryID, std::string_view sectionID, bool dismissed);
    // One relation per target: relating again relabels it. "Edit Entry".
    EntryRelation relateEntries(std::string_view entryID, std::string_view targetID, std::string label);
    // Each relation must target another entry of the project; relations found unchanged in
    // `previous` pass as they are.
    static void validateRelation(const std::vector<EntryRelation>& relations, std::string_view entryID,
        const Project& project, const std::vector<EntryRelation>& previous = {});
    EntryImage addEntryImage(std::string_view entryID, std::span<const std::uint8_t> bytes,
        std::string_view fileExtension, std::string caption);

    // ---- Picture operations (LibraryStorePictures.cpp) ----
    // Stores the bytes as an asset of the block's project and gives it to the illustration.
    // "Add Picture" or "Replace Picture"; returns the asset's file name.
    std::string setBlockPicture(std::string_view blockID, std::span<const std::uint8_t> bytes);
    void removeBlockPicture(std::string_view blockID);
    void setPictureShape(std::string_view blockID, std::optional<PictureShape> shape);

    // ---- Review operations (LibraryStoreReview.cpp) ----
    // The author's name is cleaned of control and direction characters and shortened (reviewAuthor).
    Suggestion addSuggestion(std::string_view blockID, std::string_view author, std::string proposedText,
        std::string rationale, std::optional<std::string> originalText = std::nullopt);
    Comment addComment(std::string_view blockID, std::string_view author, std::string_view text);
    void setCommentResolved(std::string_view commentID, bool resolved);
    void deleteComment(std::string_view commentID);
    // Without force, a suggestion written against text that has since changed is refused.
    void acceptSuggestion(std::string_view suggestionID, bool force);
    void rejectSuggestion(std::string_view suggestionID);
    // Accepts the section's pending suggestions in reading order, skipping stale ones; one step.
    AcceptAllResult acceptAllSuggestions(std::string_view sectionID, bool includeSubsections);
    // ---- end of the named operations ----

private:
    // The operations' edits and undo steps (store/internal/ProjectEdit.h), and the helpers that
    // find their objects (StoreLookups.h).
    friend struct ProjectEdit;
    friend struct ProjectHistory;
    friend class LibrarySaving;
    friend const Project& currentProject(const LibraryStore& store, std::string_view projectID);

    void open(std::vector<Project> initialProjects);
    // ProjectEdit::run with the edit's type hidden, for test fixtures (tests/support/ProjectEdits.h).
    friend struct RawProjectEdits;
    void editRaw(std::string_view projectID, std::optional<std::string> actionName,
        const std::function<void(Project&)>& edit, ChangeScope scope);

    MainQueue& queue_;
    std::weak_ptr<UndoManager> undoManager_;
    Clock clock_;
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
