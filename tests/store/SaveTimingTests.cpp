/*
 * Tests when changed projects reach the disk: after a pause in the editing, at once when changes
 * have gone on too long, on an explicit flush, and not at all when the project or the store has
 * gone. A test changes a project through the store, which marks it dirty, then advances the
 * queue's clock; when the wait ends, the dirty set empties and the write goes to the writer
 * thread. A look at the file therefore needs waitForWrites first, except after flushDirty, which
 * writes before it returns. The timings checked are a pause of 750 ms and a limit of 5 s.
 */
#include "model/file/ProjectFile.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "store/StoreTestSupport.h"
#include "support/ProjectEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

using namespace storetest;
namespace fs = std::filesystem;

namespace {

// The quiet time and the latency rule run on the main queue's fake clock: nothing here sleeps.
// Writes happen on the store's writer thread; the tests wait for their answers on the queue.
class SaveTimingTest : public StoreTest {
protected:
    // The folders are created before the store opens on them. The final flush puts Version 0 on
    // disk and leaves nothing dirty, so the first change in a test is the one that starts the
    // wait.
    SaveTimingTest()
    {
        ProjectStorage(folder.path()).createFolders();
        store = std::make_unique<LibraryStore>(queue, ProjectStorage(folder.path()));
        store->setUndoManager(undo);
        inTask([&] { store->library().add(ferry); });
        store->flushDirty();
    }

    // Takes nothing but the ID from the project passed in: the edit is made in the store, and the
    // fixture's ferry goes on saying Version 0.
    void retitle(const std::string& title, const Project& project)
    {
        editProject(*store, project.id, std::nullopt, [&](Project& p) { p.title = title; });
    }
    void retitle(const std::string& title) { retitle(title, ferry); }

    // Parses the file and ignores the store's state, so a change that is still waiting shows up as
    // the old title.
    std::string titleOnDisk(const Project& project) const
    {
        return ProjectFile::read(readFile(projectFile(project.id))).title;
    }
    std::string titleOnDisk() const { return titleOnDisk(ferry); }

    Project ferry = makeProject("Version 0");
    // Held by pointer so that a test can destroy the store while a wait is pending.
    std::unique_ptr<LibraryStore> store;
};

} // namespace

TEST_F(SaveTimingTest, oneChangeThenQuietIsWrittenOnceAfterTheDelay)
{
    FileWatch watch(projectFile(ferry.id));
    retitle("Version 1");

    // 749 ms is still inside the pause; the next millisecond makes 750 and ends it.
    queue.advance(749ms);
    EXPECT_TRUE(store->dirtyProjectIDs().contains(ferry.id));
    queue.advance(1ms);
    EXPECT_TRUE(store->dirtyProjectIDs().empty()) << "handed to the writer after exactly the delay";
    waitForWrites(*store);
    EXPECT_EQ(titleOnDisk(), "Version 1");

    // The second watch begins after the first write, so a repeated save during the following
    // minute would be noticed.
    FileWatch written(projectFile(ferry.id));
    EXPECT_TRUE(watch.replaced());
    queue.advance(60s);
    waitForWrites(*store);
    EXPECT_FALSE(written.replaced()) << "one change, one write";
}

TEST_F(SaveTimingTest, steadyChangesAreWrittenOnceMoreThanTheLatencyHasPassed)
{
    FileWatch untouched(projectFile(ferry.id));
    // The changes fall at 0, 0.5 and so on up to 5.0 s, each 500 ms after the last and so within
    // the pause of 750 ms. The loop leaves the clock at 5.5 s.
    for (int step = 1; step <= 11; ++step) {
        retitle("Version " + std::to_string(step));
        queue.advance(500ms);
    }
    // The changes at 0 s to 5 s each restarted the wait; none was written.
    EXPECT_TRUE(store->dirtyProjectIDs().contains(ferry.id));
    EXPECT_FALSE(untouched.replaced());

    retitle("Version 12"); // at 5.5 s, the first change more than 5 s after the first
    // Checked without advancing the clock, because the change itself has to trigger the save.
    EXPECT_TRUE(store->dirtyProjectIDs().empty());
    waitForWrites(*store);
    EXPECT_EQ(titleOnDisk(), "Version 12");

    // The next change starts afresh and waits for a pause again.
    retitle("Version 13");
    // 500 ms and then 250 ms make up the full pause. If the start at 0 s still counted, Version 13
    // would have been handed over at once.
    queue.advance(500ms);
    EXPECT_TRUE(store->dirtyProjectIDs().contains(ferry.id));
    queue.advance(250ms);
    waitForWrites(*store);
    EXPECT_EQ(titleOnDisk(), "Version 13");
}

TEST_F(SaveTimingTest, aChangeExactlyAtTheLatencyStillWaits)
{
    retitle("Version 1");
    queue.advance(500ms);
    // Steps 2 to 10 fall at 0.5 to 4.5 s, and the last advance brings the clock to 5.0 s.
    for (int step = 2; step <= 10; ++step) {
        retitle("Version " + std::to_string(step));
        queue.advance(500ms);
    }
    retitle("Version 11"); // exactly 5 s after the first
    EXPECT_TRUE(store->dirtyProjectIDs().contains(ferry.id));
    // The limit must be exceeded, not just reached, so the ordinary pause applies and the write
    // comes at 5.75 s.
    queue.advance(750ms);
    waitForWrites(*store);
    EXPECT_EQ(titleOnDisk(), "Version 11");
}

TEST_F(SaveTimingTest, projectsChangedTogetherAreWrittenByOneSave)
{
    auto second = makeProject("Second 0");
    inTask([&] { store->library().add(second); });
    store->flushDirty();

    // Alone, the first change would be due at 750 ms. The second, at 100 ms, moves the shared wait
    // to 850 ms: at 849 ms both projects are still dirty, and one millisecond later both are
    // handed over.
    retitle("Version 1");
    queue.advance(100ms);
    retitle("Second 1", second);
    queue.advance(749ms);
    EXPECT_EQ(store->dirtyProjectIDs().size(), 2u) << "the second change restarted the wait";
    queue.advance(1ms);
    EXPECT_TRUE(store->dirtyProjectIDs().empty());
    waitForWrites(*store);
    EXPECT_EQ(titleOnDisk(), "Version 1");
    EXPECT_EQ(titleOnDisk(second), "Second 1");
}

TEST_F(SaveTimingTest, laterSavesOfAProjectNeverLandBeforeEarlierOnes)
{
    store->setMaxSaveLatency(SaveScheduler::Duration::zero());
    for (int version = 1; version <= 30; ++version) {
        queue.advance(1ms);
        retitle("Version " + std::to_string(version)); // each one handed over at once
    }
    // Waiting once, after all 30 changes, lets writes queue up behind one another. If an older one
    // landed last, the file would show a lower number.
    waitForWrites(*store);
    EXPECT_EQ(titleOnDisk(), "Version 30");
    EXPECT_FALSE(store->storageError());
}

TEST_F(SaveTimingTest, flushingWritesAtOnceAndCancelsTheWait)
{
    retitle("Version 1");
    store->flushDirty();
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_EQ(titleOnDisk(), "Version 1") << "written before flushDirty returns";

    // Begun after the flush, so that the flush's own write is not counted.
    FileWatch written(projectFile(ferry.id));
    queue.advance(10s);
    waitForWrites(*store);
    EXPECT_FALSE(written.replaced()) << "the cancelled wait does not save again";
}

TEST_F(SaveTimingTest, aProjectGoneWhileDirtyIsDroppedWithoutAWrite)
{
    auto fresh = makeProject("Never saved");
    inTask([&] { store->library().add(fresh); });
    // Undoing the addition takes the project out of the store while it is still dirty. Its ID has
    // to leave the dirty set as well, or hasUnsavedChanges would stay true with nothing left to
    // write.
    inTask([&] { undo->undo(); });
    queue.advance(1s);
    waitForWrites(*store);
    EXPECT_FALSE(fs::exists(projectFile(fresh.id)));
    EXPECT_FALSE(store->hasUnsavedChanges());
}

TEST_F(SaveTimingTest, aFailedWriteNamesTheProjectAndStaysUnsavedUntilItSucceeds)
{
    auto untitled = makeProject("");
    inTask([&] { store->library().add(untitled); });
    store->flushDirty();
    // A folder with something in it where each file should go, made before the file goes so that
    // it cannot take the file's inode: it is not the project's file, and the save refuses it.
    for (const auto& id : {ferry.id, untitled.id}) {
        const auto inTheWay = folder / ("in the way " + id);
        fs::create_directories(inTheWay / "something");
        fs::remove(projectFile(id));
        fs::rename(inTheWay, projectFile(id));
    }
    ChangeRecorder recorder(*store);

    retitle("Version 1");
    editProject(*store, untitled.id, std::nullopt, [](Project& p) { p.synopsis = "Still untitled."; });
    store->flushDirty();

    auto line = [&](const std::string& title, const std::string& id) {
        return title + ": " + projectFile(id).string()
            + " was not replaced: another file was put in its place since this project was opened or saved. "
              "Move that file out of the Projects folder to save here.";
    };
    // Failures are listed in the order of the project IDs, so the expected text is chosen by
    // comparing them. The project with an empty title appears as "Untitled project".
    auto lines = ferry.id < untitled.id
        ? line("Version 1", ferry.id) + "; " + line("Untitled project", untitled.id)
        : line("Untitled project", untitled.id) + "; " + line("Version 1", ferry.id);
    EXPECT_EQ(store->storageError(), "Changes are not saved. " + lines);
    EXPECT_EQ(store->dirtyProjectIDs(), (std::set<std::string> {ferry.id, untitled.id}));
    // Two projects failed in one flush, yet the change of the error is announced once.
    EXPECT_EQ(std::count(recorder.changes.begin(), recorder.changes.end(),
                  StoreChange {StoreChange::Property::storageError}),
        1);

    queue.advance(60s);
    EXPECT_EQ(store->dirtyProjectIDs().size(), 2u) << "nothing retries by itself";

    // remove_all is needed because the folders in the way are not empty. With both places free,
    // the next flush writes the projects and clears the error.
    for (const auto& id : {ferry.id, untitled.id})
        fs::remove_all(projectFile(id));
    store->flushDirty();
    EXPECT_FALSE(store->storageError());
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_EQ(titleOnDisk(), "Version 1");
}

TEST_F(SaveTimingTest, aFailureInTheBackgroundReachesTheStorageErrorOnTheMainQueue)
{
    fs::remove(projectFile(ferry.id));
    fs::create_directories(projectFile(ferry.id) / "in the way");
    retitle("Version 1");
    // The wait ends here without a flush, so the write fails on the writer thread and the result
    // comes back later through the queue. runUntil waits for it up to the given limit.
    queue.advance(750ms);
    ASSERT_TRUE(queue.runUntil([&] { return store->storageError().has_value(); }, 20s));
    EXPECT_TRUE(store->storageError()->starts_with("Changes are not saved. Version 1: "))
        << *store->storageError();
    // The handover took the ID out of the dirty set; the failure has to bring it back, or the
    // change would be forgotten.
    EXPECT_TRUE(store->dirtyProjectIDs().contains(ferry.id));
}

TEST_F(SaveTimingTest, aWaitThatOutlivesItsStoreDoesNothing)
{
    retitle("Version 1");
    // The change is still waiting at this point. Destroying the store does not save it, and the
    // clock then passes the 750 ms without a write.
    store.reset();
    queue.advance(10s);
    EXPECT_EQ(titleOnDisk(), "Version 0");
}
