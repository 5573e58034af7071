/*
 * Plants hand-written JSON files in the Projects folder, opens a LibraryStore on them, edits,
 * deletes or undoes, and then looks at the bytes on disk. The files are put in place and their
 * checksums taken before the store opens. Edits are pushed to disk with flushDirty(), while
 * deletions and their undo are checked on disk without it. Where a test asks what a later start
 * would find, it destroys the first store and opens a second one on the same folder.
 */
#include "platform/Crypto.h"
#include "store/BlockOperations.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "store/SectionOperations.h"
#include "store/StoreError.h"
#include "store/StoreTestSupport.h"
#include "support/ProjectEdits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// A library folder holds files the store did not write: damaged ones, a sync service's conflict
// copies, a file named after one project that holds another, files of a newer version. The store
// must never write over such a file, nor lose one when it deletes or restores a project: each test
// compares the checksums of every file in the library before and after.
using namespace storetest;
namespace fs = std::filesystem;

namespace {

class ForeignFileTest : public StoreTest {
protected:
    ForeignFileTest() { fs::create_directories(folder.path() / "Projects"); }

    void put(const std::string& name, std::string_view bytes)
    {
        writeFile(folder.path() / "Projects" / name, bytes);
    }

    std::unique_ptr<LibraryStore> open()
    {
        auto store = std::make_unique<LibraryStore>(queue, ProjectStorage(folder.path()));
        store->setUndoManager(undo);
        return store;
    }

    // The checksum of every file in the library, with where it lies now.
    std::map<std::string, std::string> checksums() const
    {
        std::map<std::string, std::string> sums;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            // Keyed by content, so a file that was moved or renamed still counts as present. Two
            // files with equal bytes share one entry, so test files need distinct contents to be
            // told apart.
            if (entry.is_regular_file())
                sums[sha256Hex(readFile(entry.path()))] = fs::relative(entry.path(), folder.path()).string();
        }
        return sums;
    }

    // Every byte that was on disk before is still on disk somewhere in the library.
    void expectNothingLost(const std::map<std::string, std::string>& before) const
    {
        // The check runs one way: new files and new places are fine, but a file rewritten in place
        // fails, because its old checksum is gone. A file that a save may replace must therefore
        // stay out of the snapshot.
        const auto after = checksums();
        for (const auto& [sum, where] : before)
            EXPECT_TRUE(after.contains(sum)) << where << " is gone";
    }

    static void retitle(LibraryStore& store, const std::string& id, const std::string& title)
    {
        editProject(store, id, "Rename", [&](Project& project) { project.title = title; });
    }
};

TEST_F(ForeignFileTest, aDamagedFileIsNeverReplacedByTheSaveOfACopyOfItsProject)
{
    // The JSON breaks off inside a string, so it cannot be parsed, though its name and first field
    // still point to the project.
    const std::string damaged = R"({"id": "prj_aaaaaaaa", "synopsis": "precious)";
    put("prj_aaaaaaaa.json", damaged);
    // This copy is readable and carries the same ID, so the project opens from here while the file
    // name that its save wants is taken by the damaged file.
    put("conflicted copy.json", R"({"id":"prj_aaaaaaaa","title":"Copy"})");
    const auto before = checksums();

    auto store = open();
    ASSERT_EQ(store->projects().size(), 1u);
    EXPECT_NE(store->loadError()->find("The files were left untouched."), std::string::npos);
    inTask([&] { retitle(*store, "prj_aaaaaaaa", "Edited"); });
    store->flushDirty();

    EXPECT_EQ(readFile(folder.path() / "Projects" / "prj_aaaaaaaa.json"), damaged);
    expectNothingLost(before);
    // A refused save must leave the project dirty; otherwise the edit would count as saved and
    // could vanish without notice.
    EXPECT_EQ(store->dirtyProjectIDs(), std::set<std::string> {"prj_aaaaaaaa"}) << "the edit waits in memory";
    ASSERT_TRUE(store->storageError());
    const auto& sentence = *store->storageError();
    EXPECT_NE(sentence.find("prj_aaaaaaaa.json was not replaced"), std::string::npos) << sentence;
    EXPECT_NE(sentence.find("conflicted copy.json"), std::string::npos) << sentence;
}

TEST_F(ForeignFileTest, aFileNamedAfterOneProjectButHoldingAnotherKeepsThatProject)
{
    // A's own file name is occupied by B, and A itself lies in a.json, so saving A under its ID
    // would destroy B's original.
    put("prj_aaaaaaaa.json", R"({"id":"prj_bbbbbbbb","title":"B","synopsis":"b words"})");
    put("a.json", R"({"id":"prj_aaaaaaaa","title":"A"})");
    const auto before = checksums();

    auto store = open();
    ASSERT_EQ(store->projects().size(), 2u);
    inTask([&] {
        retitle(*store, "prj_aaaaaaaa", "A edited");
        retitle(*store, "prj_bbbbbbbb", "B edited");
    });
    store->flushDirty();

    expectNothingLost(before);
    // B could be saved because no file had the name prj_bbbbbbbb.json yet; A stays dirty because
    // its name is held by B's old file.
    EXPECT_EQ(store->dirtyProjectIDs(), std::set<std::string> {"prj_aaaaaaaa"});
    EXPECT_NE(store->storageError()->find("this project was opened from"), std::string::npos);
    // B went to a file of its own; at the next start both projects are there, B as edited.
    store.reset();
    auto reopened = open();
    std::map<std::string, std::string> titles;
    for (const auto& project : reopened->projects())
        titles[project.id] = project.title;
    // B now lies in two files with the same ID, the old one titled "B" and the new one "B edited",
    // and loading must prefer the newer. A's edit did not reach the disk, so A has its old title.
    EXPECT_EQ(
        titles, (std::map<std::string, std::string> {{"prj_aaaaaaaa", "A"}, {"prj_bbbbbbbb", "B edited"}}));
    EXPECT_EQ(reopened->findProject("prj_bbbbbbbb")->synopsis, "b words");
}

TEST_F(ForeignFileTest, undoingTheDeletionOfANewerProjectBringsItsFileBack)
{
    // The extra field is one that rewriting the project through this version's model could drop,
    // so the later byte comparisons tell a file moved back from one written anew.
    const std::string future
        = R"({"id":"prj_cccccccc","title":"Future","formatVersion":2,"futureField":"kept"})";
    put("prj_cccccccc.json", future);
    const auto before = checksums();
    auto store = open();

    inTask([&] { store->library().remove("prj_cccccccc"); });
    EXPECT_FALSE(fs::exists(folder.path() / "Projects" / "prj_cccccccc.json"));
    // The position of "-deleted" must equal the length of an ID plus a time stamp, 12 + 1 + 8 + 1
    // + 6 + 1 + 3 = 32. The date in the literal serves only for its length.
    EXPECT_EQ(fs::directory_iterator(folder.path() / "Backups")->path().filename().string().find("-deleted"),
        std::string("prj_cccccccc-20000101-000000-000").size())
        << "the file itself went into Backups, no lossy copy beside it";
    expectNothingLost(before);

    undo->undo();
    store->flushDirty();
    EXPECT_EQ(readFile(folder.path() / "Projects" / "prj_cccccccc.json"), future);
    // An empty folder shows that undo moves the file back instead of copying it.
    EXPECT_TRUE(fs::is_empty(folder.path() / "Backups"));

    undo->redo();
    EXPECT_FALSE(fs::exists(folder.path() / "Projects" / "prj_cccccccc.json"));
    expectNothingLost(before);
    undo->undo();
    store.reset();
    auto reopened = open();
    EXPECT_TRUE(reopened->findProject("prj_cccccccc")) << "back at the next start";
    expectNothingLost(before);
}

TEST_F(ForeignFileTest, refusedDeletionsWriteNoBackups)
{
    put("prj_cccccccc.json",
        R"({"id":"prj_cccccccc","formatVersion":2,"sections":[{"id":"sec_aaaaaaaa","blocks":[{"id":"blk_aaaaaaaa"}]}],)"
        R"("entries":[{"id":"ent_aaaaaaaa","name":"Mara"}]})");
    // This project may be changed, so removing its section as if it were an entry is refused for
    // another reason than the newer format.
    put("prj_dddddddd.json", R"({"id":"prj_dddddddd","sections":[{"id":"sec_dddddddd"}]})");
    fs::create_directories(folder.path() / "Backups");
    // Adding 10 keeps the stamps six digits long, from 000010 to 000029. Each backup has its own
    // text, so one pushed out by a new backup would show as a missing checksum.
    for (int i = 0; i < 20; ++i)
        writeFile(
            folder.path() / "Backups" / ("prj_cccccccc-20240101-0000" + std::to_string(10 + i) + "-000.json"),
            "backup " + std::to_string(i));
    const auto before = checksums();
    auto store = open();

    const std::vector<std::pair<std::string, std::function<void()>>> refused = {
        {"block", [&] { store->blocks().remove("blk_aaaaaaaa", true); }},
        {"section", [&] { store->sections().remove("sec_aaaaaaaa"); }},
        {"entry", [&] { store->entries().remove("ent_aaaaaaaa"); }},
        {"no entry", [&] { store->entries().remove("sec_dddddddd"); }},
    };
    // Four deletions in six rounds make 24 attempts, 18 of them on prj_cccccccc, so even one stray
    // backup per attempt would pile up.
    for (int round = 0; round < 6; ++round) {
        for (const auto& [what, deletion] : refused)
            EXPECT_THROW(deletion(), StoreError) << what;
    }
    // Stricter than expectNothingLost: equal maps also rule out added contents and changed places.
    EXPECT_EQ(checksums(), before);
}

// Everything at once, opened, edited, saved and opened again.
TEST_F(ForeignFileTest, aLibraryOfDamagedForeignAndNewerFilesLosesNothing)
{
    put("prj_aaaaaaaa.json", R"({"id": "prj_aaaaaaaa", "synopsis": "precious)");
    put("conflicted copy.json", R"({"id":"prj_aaaaaaaa","title":"Copy"})");
    put("prj_eeeeeeee.json", R"({"id":"prj_bbbbbbbb","title":"B"})");
    put("e.json", R"({"id":"prj_eeeeeeee","title":"E"})");
    put("prj_cccccccc.json", R"({"id":"prj_cccccccc","title":"Future","formatVersion":2,"more":1})");
    // The only file whose project was opened from it, and so the only one a save may replace.
    auto before = checksums();
    // Written after the snapshot, since the save replaces these bytes and expectNothingLost would
    // report them as gone.
    put("prj_dddddddd.json", R"({"id":"prj_dddddddd","title":"Plain"})");
    const std::set<std::string> untouched = {"prj_aaaaaaaa.json", "prj_eeeeeeee.json", "prj_cccccccc.json"};
    // Checksums would accept a file that had moved, so these three are also compared by name.
    std::map<std::string, std::string> untouchedBytes;
    for (const auto& name : untouched)
        untouchedBytes[name] = readFile(folder.path() / "Projects" / name);

    auto store = open();
    inTask([&] {
        for (const auto& project : store->projects()) {
            // An edit of a newer project throws a StoreError, which would end the loop before the
            // remaining projects were edited.
            if (!project.isNewerFormat())
                retitle(*store, project.id, project.title + " edited");
        }
    });
    store->flushDirty();
    store.reset();
    auto reopened = open();

    std::set<std::string> ids;
    for (const auto& project : reopened->projects())
        ids.insert(project.id);
    EXPECT_EQ(ids,
        (std::set<std::string> {
            "prj_aaaaaaaa", "prj_bbbbbbbb", "prj_cccccccc", "prj_dddddddd", "prj_eeeeeeee"}));
    EXPECT_EQ(reopened->findProject("prj_dddddddd")->title, "Plain edited");
    // The older B is still in prj_eeeeeeee.json, so this again checks that the saved edit wins
    // over it.
    EXPECT_EQ(reopened->findProject("prj_bbbbbbbb")->title, "B edited");
    for (const auto& [name, bytes] : untouchedBytes)
        EXPECT_EQ(readFile(folder.path() / "Projects" / name), bytes) << name;
    expectNothingLost(before);
}

} // namespace
