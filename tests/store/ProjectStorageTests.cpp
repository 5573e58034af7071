/*
 * Runs the project storage against a real temporary folder and checks what loading opens, reports
 * or removes, how backups and images are named, and which IDs, paths and images are refused. Tests
 * plant files directly, call the storage, then read the folder back. Planted files bypass the
 * storage's own naming, so a file name and the project ID inside it can disagree. Backup names
 * derive from one fixed instant and can be compared as literal strings. Tests of the backup limit
 * open further storages over the same folder, so these share files with the fixture's own.
 */
#include "model/file/ProjectFile.h"
#include "platform/files/FileError.h"
#include "store/ProjectStorage.h"
#include "store/StoreError.h"
#include "store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using namespace storetest;
namespace fs = std::filesystem;

namespace {

class ProjectStorageTest : public ::testing::Test {
protected:
    // The folders must exist before a test plants files in them. Members are built before this
    // body runs, so the storage is ready here.
    ProjectStorageTest() { storage.createFolders(); }

    // The file name is free of the project's ID. Tests use this to plant misnamed files,
    // duplicates and IDs that projectURL would refuse.
    fs::path put(const std::string& name, const Project& project) const
    {
        auto file = storage.projectsURL() / name;
        writeFile(file, ProjectFile::write(project));
        return file;
    }

    std::vector<std::string> projectIDs(const ProjectStorage::LoadResult& result) const
    {
        std::vector<std::string> ids;
        for (const auto& project : result.projects)
            ids.push_back(project.id);
        return ids;
    }

    // Declared before the storage, whose initializer reads its path; members are built in order of
    // declaration and destroyed in reverse.
    TemporaryFolder folder;
    ProjectStorage storage {folder.path()};
    // 2024-05-01T12:34:56.789Z
    const Instant date = instantFromSeconds(1'714'566'896.789);
};

} // namespace

TEST_F(ProjectStorageTest, loadsOnlyJSONFilesOrderedByCreationThenID)
{
    auto early = makeProject("Early", "prj_cccccccc");
    // At 100 seconds this project sorts first, although its ID and file name come after those of
    // the other two that are opened.
    early.createdAt = instantFromSeconds(100);
    put("prj_cccccccc.json", early);
    put("prj_bbbbbbbb.json", makeProject("B", "prj_bbbbbbbb"));
    put("prj_aaaaaaaa.json", makeProject("A", "prj_aaaaaaaa"));
    // The extension is matched by case: this file holds a valid project, yet it is neither opened
    // nor listed as a failure.
    put("upper.JSON", makeProject("Upper", "prj_dddddddd"));
    writeFile(storage.projectsURL() / "notes.txt", "not a project");
    fs::create_directory(storage.projectsURL() / "subfolder");

    auto result = storage.loadAll();

    EXPECT_EQ(
        projectIDs(result), (std::vector<std::string> {"prj_cccccccc", "prj_aaaaaaaa", "prj_bbbbbbbb"}));
    EXPECT_TRUE(result.failures.empty());
}

TEST_F(ProjectStorageTest, temporariesOfInterruptedSavesAreRemovedAndNothingElse)
{
    put("prj_aaaaaaaa.json", makeProject("A", "prj_aaaaaaaa"));
    // The pattern of a removable temporary is a leading dot, ".json." inside the name and ".tmp"
    // at the end.
    const auto interrupted = storage.projectsURL() / ".prj_aaaaaaaa.json.0123456789ab.tmp";
    writeFile(interrupted, "{\"half\":");
    // Each name misses one part of that pattern: the first has no ".json.", the second no leading
    // dot, the third does not end in ".tmp".
    const std::vector<std::string> kept {".hidden.tmp", "prj_bbbbbbbb.json.tmp", ".notes.json.txt"};
    for (const auto& name : kept)
        writeFile(storage.projectsURL() / name, "not ours to remove");
    // This name fits the pattern, but it belongs to a directory, and the cleanup takes files.
    fs::create_directory(storage.projectsURL() / ".folder.json.x.tmp");

    auto result = storage.loadAll();

    EXPECT_EQ(projectIDs(result), (std::vector<std::string> {"prj_aaaaaaaa"}));
    EXPECT_TRUE(result.failures.empty());
    EXPECT_FALSE(fs::exists(interrupted));
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(storage.projectsURL() / name)) << name;
    EXPECT_TRUE(fs::is_directory(storage.projectsURL() / ".folder.json.x.tmp"));
}

TEST_F(ProjectStorageTest, filesThatHoldNoProjectOfOursAreReportedAndLeftUntouched)
{
    put("good.json", makeProject("Good", "prj_aaaaaaaa"));
    auto broken = storage.projectsURL() / "broken.json";
    writeFile(broken, "{\"id\": \"prj_bbbbbbbb\", ");
    // Pasted into a path, this ID would climb out of the projects folder. The check for a "tmp"
    // entry at the end of the test shows that loading created nothing from it.
    put("escape.json", makeProject("Escape", "prj_../../../tmp/x"));
    put("kind.json", makeProject("Section ID", "sec_cccccccc"));
    // Nine characters follow the prefix, one more than an ID has.
    put("long.json", makeProject("Long", "prj_ccccccccc"));
    // The target is a valid project in the same folder, so the refusal rests on the entry being a
    // link and not on where it leads.
    fs::create_symlink(storage.projectsURL() / "good.json", storage.projectsURL() / "link.json");
    // A directory is passed over silently when its name lacks the extension, but one named like a
    // project file is reported.
    fs::create_directory(storage.projectsURL() / "folder.json");
    std::vector<std::string> before;
    for (auto name : {"broken.json", "escape.json", "kind.json", "long.json"})
        before.push_back(readFile(storage.projectsURL() / name));

    auto result = storage.loadAll();

    EXPECT_EQ(projectIDs(result), (std::vector<std::string> {"prj_aaaaaaaa"}));
    std::vector<std::string> failed;
    for (const auto& failure : result.failures) {
        failed.push_back(failure.file.filename().string());
        EXPECT_FALSE(failure.message.empty()) << failed.back();
    }
    // Failures come in order of file name. The indexes below depend on that: 1 is escape.json, 2
    // is folder.json and 4 is link.json.
    EXPECT_EQ(failed,
        (std::vector<std::string> {
            "broken.json", "escape.json", "folder.json", "kind.json", "link.json", "long.json"}));
    EXPECT_EQ(result.failures[1].message, "its project ID is not one that Vellory makes");
    EXPECT_EQ(result.failures[2].message, "it is not a file");
    EXPECT_EQ(result.failures[4].message, "it is a link, not a file");
    std::vector<std::string> after;
    for (auto name : {"broken.json", "escape.json", "kind.json", "long.json"})
        after.push_back(readFile(storage.projectsURL() / name));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists(folder / "tmp"));
}

// Two rules apply in turn. A file named after the project's ID wins even over a copy updated an
// hour later; when neither file has that name, the later updatedAt wins. The loser becomes a
// failure and does not appear as a second project.
TEST_F(ProjectStorageTest, twoFilesOfOneProjectOpenTheOneNamedAfterItElseTheNewest)
{
    auto named = makeProject("Named", "prj_aaaaaaaa");
    auto newer = makeProject("Newer copy", "prj_aaaaaaaa");
    newer.updatedAt = named.updatedAt + std::chrono::hours(1);
    put("copy.json", newer);
    put("prj_aaaaaaaa.json", named);
    auto older = makeProject("Older", "prj_bbbbbbbb");
    auto newest = makeProject("Newest", "prj_bbbbbbbb");
    newest.updatedAt = older.updatedAt + std::chrono::hours(1);
    // The newest project gets the earlier file name, so taking whichever file comes last by name
    // would pick the wrong one.
    put("one.json", newest);
    put("two.json", older);

    auto result = storage.loadAll();

    ASSERT_EQ(result.projects.size(), 2u);
    EXPECT_EQ(result.projects[0].title, "Named");
    EXPECT_EQ(result.projects[1].title, "Newest");
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0].file.filename(), "copy.json");
    EXPECT_EQ(result.failures[0].message,
        "it holds the same project as prj_aaaaaaaa.json, which was opened instead");
    EXPECT_EQ(result.failures[1].file.filename(), "two.json");
}

TEST_F(ProjectStorageTest, foldersAndFilesArePrivate)
{
    auto project = makeProject("Private", "prj_aaaaaaaa");
    storage.save(project);
    auto backup = storage.backup(project, date);
    auto picture = storage.importImage("picture bytes", "png", project.id);

    // The calls above come first because they write the files measured here. Mode 0700 gives the
    // owner alone access to a folder, 0600 does the same for a file.
    EXPECT_EQ(modeOf(folder.path()), 0700u);
    EXPECT_EQ(modeOf(storage.projectsURL()), 0700u);
    EXPECT_EQ(modeOf(storage.backupsURL()), 0700u);
    EXPECT_EQ(modeOf(storage.assetsFolder(project.id)), 0700u);
    EXPECT_EQ(modeOf(storage.projectURL(project.id)), 0600u);
    EXPECT_EQ(modeOf(backup.file), 0600u);
    EXPECT_EQ(modeOf(storage.assetURL(project.id, picture)), 0600u);
}

TEST_F(ProjectStorageTest, pathsAreBuiltOnlyFromOurIDsAndNames)
{
    for (auto id : {"prj_aaaaaaaa", "prj_23456789"})
        EXPECT_TRUE(ProjectStorage::isProjectID(id)) << id;
    // An ID is "prj_" and eight characters from a limited set: 2 to 9 pass above, while 1 and a
    // capital A fail here. The last value has the right length and fails for its slash alone.
    for (auto id : {"", "prj_", "prj_aaaaaaa", "prj_aaaaaaaaa", "prj_aaaaaaa1", "prj_aaaaaaaA",
             "sec_aaaaaaaa", "prj_../x/yz", "prj_aaaa/aaa"})
        EXPECT_FALSE(ProjectStorage::isProjectID(id)) << id;
    EXPECT_THROW(storage.projectURL("prj_../../x"), StoreError);
    // From the project's assets folder this name would lead two levels up and into another
    // project's file.
    EXPECT_THROW(storage.assetURL("prj_aaaaaaaa", "../../Projects/prj_bbbbbbbb.json"), StoreError);
    // The stem is a well-formed 32-digit name, so the extension alone causes the refusal.
    EXPECT_THROW(storage.assetURL("prj_aaaaaaaa", "0123456789abcdef0123456789abcdef.exe"), StoreError);
    // Nothing has been imported, so a path is built without the file having to exist.
    EXPECT_EQ(storage.assetURL("prj_aaaaaaaa", "0123456789abcdef0123456789abcdef.png"),
        folder / "Assets" / "prj_aaaaaaaa" / "0123456789abcdef0123456789abcdef.png");
}

TEST_F(ProjectStorageTest, backupStampIsUTCWithMillisecondsRoundedDown)
{
    EXPECT_EQ(ProjectStorage::backupStamp(date), "20240501-123456-789");
    // 999.9 milliseconds become 999; rounding to nearest would carry into the next second.
    EXPECT_EQ(ProjectStorage::backupStamp(instantFromSeconds(0.9999)), "19700101-000000-999");
    // A quarter second before 1970 is 750 milliseconds into the previous second. Cutting towards
    // zero would give the wrong second, so times before the epoch need a true floor.
    EXPECT_EQ(ProjectStorage::backupStamp(instantFromSeconds(-0.25)), "19691231-235959-750");
}

TEST_F(ProjectStorageTest, backupsWithinOneMillisecondTakeClashSuffixes)
{
    auto project = makeProject("Backed up", "prj_aaaaaaaa");
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(storage.backup(project, date).file.filename().string());

    EXPECT_EQ(names,
        (std::vector<std::string> {"prj_aaaaaaaa-20240501-123456-789.json",
            "prj_aaaaaaaa-20240501-123456-789-1.json", "prj_aaaaaaaa-20240501-123456-789-2.json"}));
    // A clash suffix marks a complete backup of its own, and the third file reads back as the
    // whole project.
    EXPECT_EQ(ProjectFile::read(readFile(storage.backupsURL() / names[2])), project);
}

TEST_F(ProjectStorageTest, pruningKeepsTheNewestBackupsUpToTheLimit)
{
    ProjectStorage limited(folder.path(), 3);
    auto project = makeProject("Pruned", "prj_aaaaaaaa");
    // This backup is as old as the oldest one below. It survives because the limit counts each
    // project's backups separately, even when the IDs differ by one character.
    limited.backup(makeProject("Another", "prj_aaaaaaab"), date);
    // Five backups run from 12:34:56 to 12:35:00. With a limit of three, those of seconds 56 and
    // 57 go, and the list gives the rest oldest first.
    for (int second = 0; second < 5; ++second)
        limited.backup(project, date + std::chrono::seconds(second));

    EXPECT_EQ(limited.listBackups(project.id),
        (std::vector<std::string> {"prj_aaaaaaaa-20240501-123458-789.json",
            "prj_aaaaaaaa-20240501-123459-789.json", "prj_aaaaaaaa-20240501-123500-789.json"}));
    EXPECT_EQ(limited.listBackups("prj_aaaaaaab").size(), 1u) << "another project's backups are its own";
}

TEST_F(ProjectStorageTest, pruningNeverRemovesTheBackupJustWritten)
{
    auto project = makeProject("Kept", "prj_aaaaaaaa");
    // Even a limit of zero leaves one backup, since the file just written is exempt from pruning.
    ProjectStorage none(folder.path(), 0);
    auto first = none.backup(project, date);
    EXPECT_EQ(none.listBackups(project.id), std::vector<std::string> {first.file.filename().string()});

    // Within one millisecond the second backup's name ("…-1.json") sorts before the first's.
    ProjectStorage one(folder.path(), 1);
    // Pruning purely by name would take the new file as the oldest and delete it; the exemption
    // makes the first backup go instead.
    auto second = one.backup(project, date);
    EXPECT_EQ(one.listBackups(project.id), std::vector<std::string> {second.file.filename().string()});
    EXPECT_FALSE(second.pruningProblem);
}

TEST_F(ProjectStorageTest, aBackupStandsWhenPruningFails)
{
    ProjectStorage limited(folder.path(), 1);
    auto project = makeProject("Stubborn", "prj_aaaaaaaa");
    auto stuck = storage.backupsURL() / "prj_aaaaaaaa-20000101-000000-000.json";
    // A directory with something inside cannot be deleted as a file can. Its old stamp makes it
    // the one to prune under a limit of one.
    fs::create_directories(stuck / "inside");

    auto backup = limited.backup(project, date);

    EXPECT_TRUE(fs::exists(backup.file));
    // The failed removal comes back as text beside the finished backup and is not thrown, so a
    // caller has to look at this field to learn of it.
    ASSERT_TRUE(backup.pruningProblem);
    EXPECT_NE(backup.pruningProblem->find(stuck.string()), std::string::npos) << *backup.pruningProblem;
}

TEST_F(ProjectStorageTest, movingADeletedProjectAsideNeverReplacesAFile)
{
    auto project = makeProject("Deleted", "prj_aaaaaaaa");
    EXPECT_NO_THROW(storage.moveToDeleted(project.id, date)) << "a project never saved has no file";
    EXPECT_TRUE(fs::is_empty(storage.backupsURL()));

    storage.save(project);
    auto saved = readFile(storage.projectURL(project.id));
    storage.moveToDeleted(project.id, date);
    auto moved = storage.backupsURL() / "prj_aaaaaaaa-20240501-123456-789-deleted.json";
    EXPECT_EQ(readFile(moved), saved);
    EXPECT_FALSE(fs::exists(storage.projectURL(project.id)));

    project.title = "Deleted again";
    storage.save(project);
    // The same instant gives the same target name. Unlike backup, which adds a suffix on a clash,
    // this move throws and leaves the project's file where it was.
    EXPECT_THROW(storage.moveToDeleted(project.id, date), FileError);
    EXPECT_EQ(readFile(moved), saved) << "the earlier file is not replaced";
    EXPECT_EQ(ProjectFile::read(readFile(storage.projectURL(project.id))).title, "Deleted again");
}

TEST_F(ProjectStorageTest, importedPicturesAreNamedByContentAndRefusedByTypeOrSize)
{
    const std::string bytes = "not really a picture";
    auto hash = ProjectStorage::contentHash(bytes);
    EXPECT_EQ(hash.size(), 32u);
    // The name is the content hash plus a normalized extension: case is dropped and "jpeg" becomes
    // "jpg".
    EXPECT_EQ(storage.importImage(bytes, "JPEG", "prj_aaaaaaaa"), hash + ".jpg");
    EXPECT_EQ(storage.importImage(bytes, "PNG", "prj_aaaaaaaa"), hash + ".png");
    EXPECT_EQ(storage.importImage(bytes, "png", "prj_aaaaaaaa"), hash + ".png");
    EXPECT_EQ(storage.importImage(bytes, "png", "prj_bbbbbbbb"), hash + ".png");
    // Four imports left two files here: the repeated png shares one name, and the fourth went to
    // the other project's folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(storage.assetsFolder("prj_aaaaaaaa")), {}), 2);
    EXPECT_TRUE(fs::exists(storage.assetURL("prj_bbbbbbbb", hash + ".png")));

    struct Refusal {
        std::size_t size;
        std::string extension;
        std::string message;
    };
    const std::string list = "Only images can be added (gif, heic, jpeg, jpg, png, tif, tiff, webp), not .";
    // 31,457,280 bytes are 30 times 1,048,576, so the message counts a megabyte as 1024 squared.
    // An empty extension is refused like an unknown one, which leaves two full stops at the end of
    // its message.
    for (const auto& refusal : std::vector<Refusal> {
             {10, "bmp", list + "bmp."},
             {10, "", list + "."},
             {31'457'280, "png", "The image is 30 MB; the limit is 25 MB."},
         }) {
        try {
            storage.importImage(std::string(refusal.size, 'x'), refusal.extension, "prj_aaaaaaaa");
            ADD_FAILURE() << "accepted " << refusal.extension;
        } catch (const StoreError& error) {
            EXPECT_EQ(error.kind(), StoreError::Kind::invalidArgument);
            EXPECT_EQ(error.message(), refusal.message);
        }
    }
    // The limit is inclusive. A run of x also passes as a gif, so the type is judged by the
    // extension and not by the bytes.
    EXPECT_NO_THROW(
        storage.importImage(std::string(ProjectStorage::maxImageBytes, 'x'), "gif", "prj_aaaaaaaa"));
}
