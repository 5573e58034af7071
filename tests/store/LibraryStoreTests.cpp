/*
 * Drives a LibraryStore through loading, editing, undo, saving, backups and look-ups, and checks
 * its memory, its announcements and the files on disk. Stores come in two kinds: those given a
 * ProjectStorage read and write the temporary folder, and those given just projects live in
 * memory. An edit goes through editProject, which marks the project dirty and, given an action
 * name and an undo manager, adds an undo step; flushDirty() then writes it. Failures reach the
 * caller in different ways: a refused edit throws a StoreError, while trouble with files is kept
 * in loadError() or storageError().
 */
#include "model/file/ProjectFile.h"
#include "model/time/CalendarDayArithmetic.h"
#include "store/LibrarySession.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "store/StoreError.h"
#include "store/StoreTestSupport.h"
#include "support/ProjectEdits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using namespace storetest;
namespace fs = std::filesystem;

namespace {

// A store on a library folder that already holds the given projects.
class LibraryStoreTest : public StoreTest {
protected:
    // Saves the projects through a separate ProjectStorage before the store exists, so the store
    // loads them from disk like any library of an earlier session and starts with nothing dirty.
    std::unique_ptr<LibraryStore> openWith(const std::vector<Project>& projects)
    {
        ProjectStorage storage(folder.path());
        storage.createFolders();
        for (const auto& project : projects)
            storage.save(project);
        return open();
    }

    // The clock reads the fixture's now at each call, so a test can move an open store to another
    // day by changing that field.
    std::unique_ptr<LibraryStore> open()
    {
        auto store = std::make_unique<LibraryStore>(queue, ProjectStorage(folder.path()));
        store->setUndoManager(undo);
        store->setClock([this] { return now; });
        return store;
    }

    // Passing std::nullopt as the action name makes a change that is saved but leaves no undo
    // step.
    static void retitle(LibraryStore& store, const std::string& id, const std::string& title,
        std::optional<std::string> actionName = "Rename")
    {
        editProject(store, id, std::move(actionName), [&](Project& project) { project.title = title; });
    }

    // Needs a project with at least one section. The words of the text count toward the project's
    // word count, which the progress test relies on.
    static void appendParagraph(LibraryStore& store, const std::string& id, const std::string& text)
    {
        editProject(store, id, "Add Paragraph", [&](Project& project) {
            project.sections[0].blocks.push_back(Block {.id = IDGen::make("blk"), .text = text});
        });
    }

    // Noon, so that the local day is the same in every time zone the tests run in.
    Instant now = instantFromSeconds(1'750'075'200);
    // Tests rely on its contents: a first section sec_aaaaaaaa whose second block is blk_bbbbbbbb,
    // and ten words in all.
    Project ferry = makeProject("The Night Ferry");
};

// Lets a test examine the error itself, which EXPECT_THROW does not allow. An exception of another
// type passes through and fails the test.
StoreError storeErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const StoreError& error) {
        return error;
    }
    ADD_FAILURE() << "no StoreError";
    // ADD_FAILURE does not leave the function, and the fatal ASSERT macros cannot be used where a
    // value is returned, so some error must be handed back.
    return StoreError::invalidArgument("");
}

} // namespace

TEST_F(LibraryStoreTest, aNewFolderReceivesTheInitialProjects)
{
    auto other = makeProject("Second");
    LibraryStore store(queue, ProjectStorage(folder.path()), {ferry, other});

    ASSERT_EQ(store.projects().size(), 2u);
    EXPECT_EQ(LibrarySession(store).focusedProjectID(), ferry.id);
    EXPECT_EQ(ProjectFile::read(readFile(projectFile(ferry.id))), ferry);
    EXPECT_EQ(ProjectFile::read(readFile(projectFile(other.id))), other);
    // No flushDirty() came before this: the constructor itself has written the initial projects.
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_FALSE(store.loadError());
}

TEST_F(LibraryStoreTest, anExistingFolderKeepsItsProjectsAndIgnoresTheInitialOnes)
{
    // An existing Projects folder is enough to make this a library, even an empty one. A user who
    // deleted all projects must not get the initial ones again.
    fs::create_directories(folder / "Projects");
    LibraryStore empty(queue, ProjectStorage(folder.path()), {ferry});
    EXPECT_TRUE(empty.projects().empty());
    EXPECT_FALSE(LibrarySession(empty).focusedProjectID());
    EXPECT_FALSE(empty.loadError());
    EXPECT_FALSE(fs::exists(projectFile(ferry.id)));
}

TEST_F(LibraryStoreTest, anUnreadableFileStaysReportedUntilDismissed)
{
    // The lambda puts the broken file in place before openWith opens the store, because files are
    // read when the store is constructed.
    auto store = [&] {
        ProjectStorage(folder.path()).createFolders();
        writeFile(folder / "Projects" / "broken.json", "{");
        return openWith({ferry});
    }();
    ASSERT_TRUE(store->loadError());
    // The text between the brackets is the reader's own reason, so just the fixed start and end of
    // the sentence are compared.
    EXPECT_TRUE(store->loadError()->starts_with("Could not read broken.json (")) << *store->loadError();
    EXPECT_TRUE(store->loadError()->ends_with("). The files were left untouched.")) << *store->loadError();
    EXPECT_EQ(store->projects().size(), 1u);

    retitle(*store, ferry.id, "Saved meanwhile");
    store->flushDirty();
    EXPECT_FALSE(store->storageError());
    EXPECT_TRUE(store->loadError()) << "a save does not hide what could not be read";
    EXPECT_EQ(readFile(folder / "Projects" / "broken.json"), "{");

    // Created after the edit and the save, so that their announcements are not recorded along with
    // the dismissal.
    ChangeRecorder recorder(*store);
    store->dismissLoadError();
    EXPECT_FALSE(store->loadError());
    EXPECT_EQ(recorder.changes, std::vector<StoreChange> {{StoreChange::Property::loadError}});
}

TEST_F(LibraryStoreTest, aFolderThatCannotBeOpenedKeepsTheInitialProjectsUnsaved)
{
    // A regular file at this path keeps a folder of the same name from being created, whatever
    // rights the test runs with.
    writeFile(folder / "Library", "a file where the library should be");
    LibraryStore store(queue, ProjectStorage(folder / "Library"), {ferry});

    ASSERT_TRUE(store.loadError());
    EXPECT_TRUE(store.loadError()->starts_with(
        "Could not open the library at " + (folder / "Library").string() + ": "))
        << *store.loadError();
    EXPECT_EQ(store.projects(), std::vector<Project> {ferry});
    EXPECT_TRUE(store.hasUnsavedChanges()) << "the next save tries the folder again";
    // The retry fails as well, but the failure is reported through storageError() and not thrown.
    store.flushDirty();
    EXPECT_TRUE(store.storageError());
}

TEST_F(LibraryStoreTest, aProjectFromANewerVersionIsShownButNeverChangedOrWritten)
{
    auto newer = ferry;
    // Counted from the current version, so the project stays newer when the format version is
    // raised.
    newer.formatVersion = Project::currentFormatVersion + 1;
    // ProjectStorage itself writes a newer project without objection, as this setup needs;
    // refusing changes is the store's task.
    auto store = openWith({newer});
    auto before = readFile(projectFile(ferry.id));

    ASSERT_EQ(store->projects().size(), 1u);
    ASSERT_TRUE(store->loadError());
    EXPECT_EQ(*store->loadError(),
        "The Night Ferry was written by a newer version of Vellory. It is shown, but changes to it are "
        "refused, so "
        "that nothing it holds is lost.");
    auto error = storeErrorOf([&] { retitle(*store, ferry.id, "Changed"); });
    EXPECT_EQ(error.message(),
        "This project was written by a newer version of Vellory. Update Vellory to change it.");
    store->flushDirty();
    EXPECT_EQ(readFile(projectFile(ferry.id)), before);
}

TEST_F(LibraryStoreTest, aProjectWhoseIDIsNotOursNeverBecomesAFile)
{
    // The ID contains slashes, so used as a file name it would be read as a path and not as one
    // file in Projects.
    auto odd = makeProject("Odd", "prj_../../escaped");
    LibraryStore store(queue, ProjectStorage(folder.path()), {odd});
    ASSERT_TRUE(store.loadError());
    store.flushDirty();
    EXPECT_EQ(store.storageError(),
        "Changes are not saved. Odd: its ID is not one that Vellory makes, so it has no file of its own.");
    EXPECT_TRUE(fs::is_empty(folder / "Projects"));
    EXPECT_FALSE(fs::exists(folder.path().parent_path() / "escaped.json"));
}

TEST_F(LibraryStoreTest, anEditOfAnUnknownProjectIsNotFound)
{
    LibraryStore store(queue, {ferry});
    auto error = storeErrorOf([&] { retitle(store, "prj_zzzzzzzz", "Lost"); });
    EXPECT_EQ(error, StoreError::notFound("project prj_zzzzzzzz"));
    EXPECT_EQ(error.message(), "Not found: project prj_zzzzzzzz");
}

TEST_F(LibraryStoreTest, anEditThatChangesNothingLeavesNoTrace)
{
    auto store = openWith({ferry});
    ChangeRecorder recorder(*store);

    int answer = 0;
    inTask([&] {
        // The edit runs and assigns the title the project already has. What counts as a change is
        // therefore the result and not the assignment, and the edit's return value must still
        // reach the caller.
        answer = editProject(*store, ferry.id, "Rename", [](Project& project) {
            project.title = "The Night Ferry";
            return 42;
        });
    });

    EXPECT_EQ(answer, 42);
    EXPECT_EQ(store->projects()[0].updatedAt, ferry.updatedAt);
    EXPECT_TRUE(store->projects()[0].progress.empty()) << "no progress is recorded for nothing";
    EXPECT_TRUE(store->dirtyProjectIDs().empty());
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(recorder.changes.empty());
}

TEST_F(LibraryStoreTest, aFailingEditChangesNothing)
{
    auto store = openWith({ferry});
    ChangeRecorder recorder(*store);

    inTask([&] {
        EXPECT_THROW(editProject(*store, ferry.id, "Break",
                         [](Project& project) {
                             // The title is changed before the throw, so an edit made directly on
                             // the stored project would leave "Half done" behind.
                             project.title = "Half done";
                             throw StoreError::invalidArgument("That block no longer exists.");
                         }),
            StoreError);
    });

    // Compares whole projects, which also covers the time of the last change and the recorded
    // progress.
    EXPECT_EQ(store->projects(), std::vector<Project> {ferry});
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(recorder.changes.empty());
}

TEST_F(LibraryStoreTest, aChangeIsAnnouncedOnceWithWhereItHappened)
{
    auto store = openWith({ferry});
    ChangeRecorder recorder(*store);

    editProject(*store, 
        ferry.id, std::nullopt,
        [](Project& project) { project.sections[0].blocks[1].text = "Somebody saw her board it."; },
        ChangeScope {"sec_aaaaaaaa", "blk_bbbbbbbb"});

    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0],
        (StoreChange {
            StoreChange::Property::projects, ferry.id, ChangeScope {"sec_aaaaaaaa", "blk_bbbbbbbb"}}));
    EXPECT_GT(store->projects()[0].updatedAt, ferry.updatedAt);
    EXPECT_EQ(store->dirtyProjectIDs(), std::set<std::string> {ferry.id});
}

TEST_F(LibraryStoreTest, undoAndRedoShowTheActionNameAndSwapWholeProjects)
{
    auto store = openWith({ferry});
    inTask([&] { retitle(*store, ferry.id, "The Day Ferry", "Rename Project"); });
    // A copy taken before the undo, to be compared with the project after redo.
    auto renamed = store->projects()[0];
    EXPECT_EQ(undo->undoActionName(), "Rename Project");

    inTask([&] { undo->undo(); });
    EXPECT_EQ(store->projects()[0].title, "The Night Ferry");
    // The old time comes back along with the title, because undo puts the former project in place
    // and does not make a new edit.
    EXPECT_EQ(store->projects()[0].updatedAt, ferry.updatedAt);
    EXPECT_EQ(undo->redoActionName(), "Rename Project");
    EXPECT_TRUE(store->dirtyProjectIDs().contains(ferry.id)) << "an undo is saved like any change";

    inTask([&] { undo->redo(); });
    // Equal in every compared field, including the time of the change, so redo restores the stored
    // state and does not run the edit a second time.
    EXPECT_EQ(store->projects()[0], renamed);
    EXPECT_EQ(undo->undoActionName(), "Rename Project");
}

TEST_F(LibraryStoreTest, withoutAnActionNameOrUndoManagerAChangeIsSavedButNotUndoable)
{
    auto store = openWith({ferry});
    inTask([&] { retitle(*store, ferry.id, "Typing", std::nullopt); });
    EXPECT_FALSE(undo->canUndo());

    // The fixture lets go of its undo manager while the store is still open; edits must go on
    // working without one.
    undo.reset();
    inTask([&] { retitle(*store, ferry.id, "No window"); });
    EXPECT_EQ(store->projects()[0].title, "No window");
    store->flushDirty();
    EXPECT_EQ(ProjectFile::read(readFile(projectFile(ferry.id))).title, "No window");
}

TEST_F(LibraryStoreTest, theFirstChangeOfADayRecordsProgressThatUndoKeeps)
{
    auto store = openWith({ferry});
    const auto today = calendarDayFromDate(now);
    // The progress values below are computed from these ten words, so a change to the sample stops
    // the test here.
    ASSERT_EQ(ferry.wordCount(), 10);

    inTask([&] { appendParagraph(*store, ferry.id, "Three more words."); });
    // The entry opens with the count from before the change. The new words are not in its last
    // number yet, which is brought up to date by the save.
    EXPECT_EQ(store->projects()[0].progress, (std::vector<DayProgress> {{today, 10, 10}}))
        << "the words of the first change count toward today";

    store->flushDirty();
    // Three words were added, so the save raises the last number from 10 to 13.
    EXPECT_EQ(store->projects()[0].progress, (std::vector<DayProgress> {{today, 10, 13}}));
    EXPECT_EQ(ProjectFile::read(readFile(projectFile(ferry.id))).progress, store->projects()[0].progress);

    inTask([&] { undo->undo(); });
    EXPECT_EQ(store->projects()[0].wordCount(), 10);
    EXPECT_EQ(store->projects()[0].progress, (std::vector<DayProgress> {{today, 10, 13}}))
        << "undo never takes writing progress back";
    store->flushDirty();
    // The next save counts the text again, now back at ten words. Undo left the entry alone, and
    // this save corrects it.
    EXPECT_EQ(store->projects()[0].progress, (std::vector<DayProgress> {{today, 10, 10}}));

    // On the following day the first change opens a second entry that starts at 10 and, with two
    // words added, ends at 12; the first day's entry stays as it was.
    now += std::chrono::hours(24);
    inTask([&] { appendParagraph(*store, ferry.id, "Two words."); });
    store->flushDirty();
    EXPECT_EQ(store->projects()[0].progress,
        (std::vector<DayProgress> {{today, 10, 10}, {calendarDayFromDate(now), 10, 12}}));
}

TEST_F(LibraryStoreTest, undoingANewProjectMovesItsFileAsideAndRedoBringsItBack)
{
    auto store = openWith({});
    inTask([&] { store->library().add(ferry); });
    EXPECT_EQ(undo->undoActionName(), "New Project");
    store->flushDirty();
    // Kept to show below that the file in Backups has the very bytes that were saved.
    auto saved = readFile(projectFile(ferry.id));

    inTask([&] { undo->undo(); });
    EXPECT_TRUE(store->projects().empty());
    // The removal has already been carried out on disk, so nothing is left for a later save.
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_FALSE(fs::exists(projectFile(ferry.id)));
    std::vector<std::string> backups;
    for (const auto& entry : fs::directory_iterator(folder / "Backups"))
        backups.push_back(entry.path().filename().string());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(backups[0].starts_with(ferry.id + "-") && backups[0].ends_with("-deleted.json"))
        << backups[0];
    EXPECT_EQ(readFile(folder / "Backups" / backups[0]), saved);

    inTask([&] { undo->redo(); });
    ASSERT_EQ(store->projects().size(), 1u);
    EXPECT_EQ(store->projects()[0].id, ferry.id);
    store->flushDirty();
    EXPECT_TRUE(fs::exists(projectFile(ferry.id)));
}

TEST_F(LibraryStoreTest, aDeletionLeavesABackupAndTheDeletedFile)
{
    auto store = openWith({});
    inTask([&] { store->library().add(ferry); });
    store->flushDirty();

    // What deleting a project does: a backup first, then the removal that moves the file aside.
    store->backUpProject(ferry.id);
    inTask([&] { undo->undo(); });

    std::vector<std::string> names = ProjectStorage(folder.path()).listBackups(ferry.id);
    ASSERT_EQ(names.size(), 2u);
    // One backup comes from backUpProject and has a plain name, the other is the project's file
    // moved aside by the undo and marked as deleted.
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](auto& n) { return n.ends_with("-deleted.json"); }), 1);
    for (const auto& name : names)
        EXPECT_EQ(ProjectFile::read(readFile(folder / "Backups" / name)).title, "The Night Ferry");
}

TEST_F(LibraryStoreTest, aWriteStillOnItsWayCannotBringAnUndoneProjectBack)
{
    auto store = openWith({});
    // Without any latency the save falls due at once, so the short advance of the queue below is
    // enough to start a write.
    store->setMaxSaveLatency(SaveScheduler::Duration::zero());
    inTask([&] { store->library().add(ferry); });
    queue.advance(1ms);
    // Makes a second change while the first write may still be under way, so that a background
    // write can come to its end after the removal.
    inTask([&] { retitle(*store, ferry.id, "Written in the background"); });

    inTask([&] { undo->undo(); });
    // The first undo takes back the new title, this one the addition, which removes the project
    // and its file.
    inTask([&] { undo->undo(); });
    // Without this wait the checks could pass before a late write had its chance to create the
    // file again.
    waitForWrites(*store);

    EXPECT_TRUE(store->projects().empty());
    EXPECT_FALSE(fs::exists(projectFile(ferry.id)));
}

TEST_F(LibraryStoreTest, addingRefusesAnIDAlreadyThereOrNotOurs)
{
    LibraryStore store(queue, {ferry});
    EXPECT_EQ(storeErrorOf([&] { store.library().add(ferry); }).message(),
        "A project with the ID " + ferry.id + " is already in the library.");
    EXPECT_EQ(storeErrorOf([&] { store.library().add(makeProject("Odd", "prj_../../x")); }).message(),
        "A project needs an ID made by Vellory, not \"prj_../../x\".");
    // Neither refusal may leave a project behind, so the one given at the start is still alone.
    EXPECT_EQ(store.projects().size(), 1u);
}

TEST_F(LibraryStoreTest, aCreatedProjectStartsEmptyWithTodaysProgress)
{
    auto store = openWith({});
    ChangeRecorder recorder(*store);
    Project created;
    inTask([&] { created = store->library().create("Tides", ProjectKind::novel, "Ann Author", "en-GB"); });

    EXPECT_TRUE(ProjectStorage::isProjectID(created.id));
    EXPECT_EQ(created.title, "Tides");
    EXPECT_EQ(created.kind, ProjectKind::novel);
    EXPECT_EQ(created.author, "Ann Author");
    EXPECT_EQ(created.language, "en-GB");
    EXPECT_EQ(created.artDirection, ArtDirection {});
    EXPECT_TRUE(created.sections.empty() && created.styleGuide.empty() && !created.page);
    EXPECT_EQ(created.createdAt, created.updatedAt);
    // The day starts from zero, so whatever is written on the day of creation counts as that day's
    // progress.
    EXPECT_EQ(created.progress, (std::vector<DayProgress> {{calendarDayFromDate(now), 0, 0}}));
    EXPECT_EQ(store->projects(), std::vector<Project> {created});
    // Creation is announced once, with the new ID and no scope, since it concerns the project as a
    // whole.
    EXPECT_EQ(recorder.changes, (std::vector<StoreChange> {{StoreChange::Property::projects, created.id}}));
    EXPECT_EQ(undo->undoActionName(), "New Project");
    EXPECT_TRUE(store->dirtyProjectIDs().contains(created.id));
}

TEST_F(LibraryStoreTest, anObjectIsFoundInTheFirstProjectThatHoldsIt)
{
    auto second = makeProject("Second");
    LibraryStore store(queue, {ferry, second});
    struct Case {
        std::string objectID;
        std::optional<std::string> owner;
    };
    // A project's ID leads to that project itself. Unknown IDs and a string without a prefix give
    // no owner and do not throw.
    for (const auto& [objectID, owner] : std::vector<Case> {
             {second.id, second.id},
             {"sec_aaaaaaaa", ferry.id},
             {"blk_bbbbbbbb", ferry.id},
             {"blk_zzzzzzzz", std::nullopt},
             {"atr_aaaaaaaa", std::nullopt},
             {"noprefix", std::nullopt},
         })
        EXPECT_EQ(store.findOwningProjectID(objectID), owner) << objectID;
    EXPECT_FALSE(store.findProject(std::nullopt));
    EXPECT_EQ(store.findProject(second.id)->title, "Second");
}

TEST_F(LibraryStoreTest, assetsResolveOnlyOnDiskAndOnlyForOurNames)
{
    EntryImage image {.id = "img_aaaaaaaa", .file = "0123456789abcdef0123456789abcdef.png"};
    LibraryStore inMemory(queue, {ferry});
    EXPECT_FALSE(inMemory.resolveAssetURL(image, ferry.id));

    auto store = openWith({ferry});
    // No such image was written, so the path is built from the names and does not depend on the
    // file being there.
    EXPECT_EQ(store->resolveAssetURL(image, ferry.id), folder / "Assets" / ferry.id / image.file);
    // From Assets and the project's folder, the two steps up would lead back to the library folder
    // and into Projects, so the name must be refused.
    image.file = "../../Projects/other.json";
    EXPECT_FALSE(store->resolveAssetURL(image, ferry.id));
}

TEST_F(LibraryStoreTest, aBackupWhosePruningFailsStillStandsAndSaysSo)
{
    // The limit of one means that a new backup makes the store remove the older one.
    auto store = std::make_unique<LibraryStore>(
        queue, ProjectStorage(folder.path(), 1), std::vector<Project> {ferry});
    // A folder with something inside cannot be deleted like a file. Its early date makes it the
    // oldest backup and so the one to be removed.
    fs::create_directories(folder / "Backups" / (ferry.id + "-20000101-000000-000.json") / "inside");

    EXPECT_NO_THROW(store->backUpProject(ferry.id));
    // The stuck folder is listed too, so two names mean that the new backup was written despite
    // the failed removal.
    EXPECT_EQ(ProjectStorage(folder.path()).listBackups(ferry.id).size(), 2u);
    ASSERT_TRUE(store->storageError());
    EXPECT_TRUE(store->storageError()->starts_with("Could not remove the old backup"))
        << *store->storageError();

    LibraryStore inMemory(queue, {ferry});
    EXPECT_NO_THROW(inMemory.backUpProject(ferry.id));
}

TEST_F(LibraryStoreTest, focusIsAnnouncedOnlyWhenItChanges)
{
    LibraryStore store(queue, {ferry});
    LibrarySession session(store);
    ChangeRecorder recorder(store);
    std::vector<LibrarySession::Property> changes;
    auto subscription = session.subscribe([&](LibrarySession::Property property) { changes.push_back(property); });
    // A new session already focuses the first project, so this changes nothing. Of the five calls,
    // just the first section and the last entry differ from what was set before.
    session.setFocusedProjectID(ferry.id);
    session.setFocusedSectionID("sec_aaaaaaaa");
    session.setFocusedSectionID("sec_aaaaaaaa");
    session.setFocusedEntryID(std::nullopt);
    session.setFocusedEntryID("ent_aaaaaaaa");

    EXPECT_EQ(changes,
        (std::vector<LibrarySession::Property> {
            LibrarySession::Property::focusedSectionID, LibrarySession::Property::focusedEntryID}));
    EXPECT_TRUE(recorder.changes.empty()) << "the focus is no change of the library";
}

TEST_F(LibraryStoreTest, aLibraryInMemoryNeverSaves)
{
    LibraryStore store(queue, {ferry});
    retitle(store, ferry.id, "Only in memory");
    // With no file to write to, a changed project must not become dirty, or the library would
    // report unsaved changes forever.
    EXPECT_TRUE(store.dirtyProjectIDs().empty());
    EXPECT_FALSE(store.hasUnsavedChanges());
    // Gives a save that had been scheduled the chance to run before the folder is checked.
    queue.advance(10s);
    store.flushDirty();
    EXPECT_FALSE(store.storageError());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}
