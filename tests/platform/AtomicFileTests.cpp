/*
 * Tries the atomic file writer and ensureFolder on a real file system, with a temporary folder for
 * each test. New contents are gathered in a second file beside the target and take its place only
 * when complete, so the tests look at the target before, during and after a write, and after
 * writes that fail. Listing the folder's names afterwards shows whether a temporary was left
 * behind. Errors are compared by their full wording, with the reason taken from the system.
 */
#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using vellory::ensureFolder;
using vellory::ExistingFolder;
using vellory::FileError;
using vellory::writeFileAtomically;
using vellory::testing::modeOf;
using vellory::testing::namesIn;
using vellory::testing::readFile;

namespace fs = std::filesystem;

namespace {

// The system's own wording, which follows the locale the tests run in.
std::string reasonFor(std::errc error)
{
    return std::make_error_code(error).message();
}

// Restores the file-size limit and the signal it raises when the test ends.
class FileSizeLimit {
public:
    // The limit and the signal handler belong to the whole process, so while an object of this
    // class lives, no other thread can write a large file either.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error that the code under test can report.
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard one stays, since a process without privileges
        // could not raise it again.
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_ {};
    sighandler_t previousHandler_;
};

} // namespace

TEST(AtomicFile, replacesTheFileWithMode0600AndLeavesNoTemporary)
{
    TemporaryFolder folder;
    auto target = folder / "prj_abcdefgh.json";
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. The old text is longer than the new, so writing over it in place would leave
        // a tail.
        std::ofstream(target) << "old contents that are longer than the new";
    }
    // Wider than 0600, so that the check below would notice if the old mode were carried over.
    fs::permissions(target, fs::perms(0644));

    writeFileAtomically(target, "{\"new\":true}");

    EXPECT_EQ(readFile(target), "{\"new\":true}");
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"prj_abcdefgh.json"});

    // The target need not exist beforehand, and empty contents still make a file.
    writeFileAtomically(folder / "fresh.json", "");
    EXPECT_EQ(readFile(folder / "fresh.json"), "");
    EXPECT_EQ(modeOf(folder / "fresh.json"), 0600u);
}

TEST(AtomicFile, writtenInPiecesReplacesTheTargetOnlyWhenCommitted)
{
    TemporaryFolder folder;
    const auto target = folder / "book.epub";
    vellory::testing::writeFile(target, "old");
    // Pieces larger than what the file gathers before writing, and small ones between them.
    const std::string large(300 * 1024, 'x');
    {
        // The temporary appears beside the target while this object lives. Leaving the block
        // without a commit must remove it and leave the target alone.
        vellory::AtomicFile file(target);
        file.write("head ");
        file.write(large);
        EXPECT_EQ(readFile(target), "old") << "nothing is in place before the commit";
        // The target and the temporary.
        EXPECT_EQ(namesIn(folder.path()).size(), 2u);
    }
    EXPECT_EQ(readFile(target), "old") << "not committed: rolled back";
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"book.epub"});

    vellory::AtomicFile file(target);
    file.write("head ");
    file.write(large);
    file.write(" tail");
    file.commit();
    EXPECT_EQ(readFile(target), "head " + large + " tail");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"book.epub"});
    EXPECT_THROW(file.write("more"), FileError) << "a committed file takes nothing more";
}

// An exported file is the author's to share: it keeps the permissions of the file it replaces,
// and a new one gets what the umask leaves.
TEST(AtomicFile, aSharedFileKeepsTheReplacedFilesModeElseTheUmasks)
{
    TemporaryFolder folder;
    const auto kept = folder / "kept.pdf";
    vellory::testing::writeFile(kept, "old");
    fs::permissions(kept, fs::perms(0640));
    // For a new file, 0666 less 027 leaves 0640. The umask holds for the whole process, so it is
    // put back before the checks.
    const auto previous = ::umask(027);
    writeFileAtomically(kept, "new", vellory::FileAccess::likeReplacedFile);
    writeFileAtomically(folder / "new.pdf", "new", vellory::FileAccess::likeReplacedFile);
    ::umask(previous);
    EXPECT_EQ(modeOf(kept), 0640u);
    EXPECT_EQ(modeOf(folder / "new.pdf"), 0640u);
    EXPECT_EQ(readFile(kept), "new");
}

// The tests run as root, which ignores permission bits, so an unwritable place is made from
// things root cannot get past either: a folder where the file should be, a file where the
// folder should be, a missing folder, and a file-size limit that stops the write halfway as a
// full disk would.
TEST(AtomicFile, failureNamesTheFileAndTheReasonAndKeepsTheOldFile)
{
    TemporaryFolder folder;
    auto old = folder / "old.json";
    {
        std::ofstream(old) << "precious";
    }
    fs::create_directory(folder / "folder.json");
    {
        std::ofstream(folder / "plain") << "x";
    }
    struct Case {
        fs::path target;
        std::errc reason;
    };
    // The last path ends in a separator and has no file name, so it names the folder itself and
    // must be refused as one.
    const Case cases[] = {
        {folder / "folder.json", std::errc::is_a_directory},
        {folder / "plain" / "inside.json", std::errc::not_a_directory},
        {folder / "missing" / "inside.json", std::errc::no_such_file_or_directory},
        {folder.path() / "", std::errc::is_a_directory},
    };
    for (const auto& [target, reason] : cases) {
        SCOPED_TRACE(target.string());
        try {
            writeFileAtomically(target, "new");
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            // The message names the target the caller asked for; the name of a temporary would
            // mean nothing to the reader.
            EXPECT_EQ(error.message(), "Could not save " + target.string() + ": " + reasonFor(reason) + ".");
            EXPECT_EQ(error.path(), target);
        }
    }
    EXPECT_EQ(readFile(old), "precious");
    EXPECT_TRUE(fs::is_directory(folder / "folder.json"));
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string> {"folder.json", "old.json", "plain"}));
}

TEST(AtomicFile, writeFailingHalfwayKeepsTheOldFileAndRemovesTheTemporary)
{
    TemporaryFolder folder;
    auto target = folder / "project.json";
    {
        std::ofstream(target) << "precious";
    }
    try {
        // The first 4096 of the 65536 bytes fit and the rest do not. When the write throws, this
        // object is destroyed before the catch block runs, so the checks there work without the
        // limit.
        FileSizeLimit limit(4096);
        writeFileAtomically(target, std::string(64 * 1024, 'x'));
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::file_too_large);
        EXPECT_NE(error.message().find(target.string()), std::string::npos);
    }
    EXPECT_EQ(readFile(target), "precious");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"project.json"});
}

// A name may use all 255 bytes a file system allows; the temporary beside it must fit too.
TEST(AtomicFile, writesANameThatFillsTheFileSystemsLimit)
{
    TemporaryFolder folder;
    std::string name;
    // Stops at 248 bytes, or 62 waves, and the ending makes it 251. That leaves four bytes, so a
    // temporary named by adding anything longer to the target's name would not fit.
    while (name.size() + 4 <= 251)
        name += "\xF0\x9F\x8C\x8A"; // a wave, four bytes
    name += ".md";
    ASSERT_LE(name.size(), 255u);

    writeFileAtomically(folder / name, "waves");

    EXPECT_EQ(readFile(folder / name), "waves");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {name});
}

TEST(AtomicFile, concurrentWritersNeverLeaveATornFile)
{
    TemporaryFolder folder;
    auto target = folder / "shared.json";
    constexpr std::size_t size = 256 * 1024;
    // The file has to be there before the reader starts, or its first read would find nothing to
    // compare.
    writeFileAtomically(target, std::string(size, '0'));

    std::atomic<bool> writing = true;
    std::atomic<int> torn = 0;
    std::thread reader([&] {
        while (writing) {
            auto contents = readFile(target);
            // Every complete version is one character repeated, so a wrong length or a second
            // character shows a mix. The length is tested first, which keeps front() from being
            // called on an empty string.
            if (contents.size() != size || contents.find_first_not_of(contents.front()) != std::string::npos)
                ++torn;
        }
    });
    std::vector<std::thread> writers;
    // Six writers with ten rounds each replace the file 60 times while the reader keeps looking.
    for (char mark = 'a'; mark < 'a' + 6; ++mark)
        writers.emplace_back([&, mark] {
            for (int round = 0; round < 10; ++round)
                writeFileAtomically(target, std::string(size, mark));
        });
    for (auto& writer : writers)
        writer.join();
    // Cleared only after the writers are done, so the reader watches through all the replacements.
    writing = false;
    reader.join();

    EXPECT_EQ(torn, 0);
    auto final = readFile(target);
    // Which writer comes last is left open; the file must only be whole and from one of them.
    EXPECT_EQ(final, std::string(size, final.front()));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"shared.json"});
}

TEST(AtomicFile, ensureFolderCreatesMissingFoldersPrivately)
{
    TemporaryFolder folder;
    auto nested = folder / "config" / "vellory";
    ensureFolder(nested);
    // The folder in between is made private too, not just the last one.
    EXPECT_EQ(modeOf(folder / "config"), 0700u);
    EXPECT_EQ(modeOf(nested), 0700u);

    ensureFolder(nested);
    EXPECT_TRUE(fs::is_directory(nested)) << "an existing folder is fine";
}

TEST(AtomicFile, ensureFolderKeepsAnExistingFoldersModeUnlessAsked)
{
    TemporaryFolder folder;
    auto shared = folder / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(0755));

    ensureFolder(shared);
    // By default the mode is used only for folders that the call creates.
    EXPECT_EQ(modeOf(shared), 0755u);
    ensureFolder(shared, 0700, ExistingFolder::applyMode);
    EXPECT_EQ(modeOf(shared), 0700u);
}

TEST(AtomicFile, ensureFolderRefusesAFileInTheWay)
{
    TemporaryFolder folder;
    {
        std::ofstream(folder / "file") << "x";
    }
    // The second path asks for a folder below a file. Both errors name the file in the way, not
    // the path that was asked for.
    for (const auto& path : {folder / "file", folder / "file" / "below"}) {
        SCOPED_TRACE(path.string());
        try {
            ensureFolder(path);
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.message(),
                "Could not create the folder " + (folder / "file").string() + ": "
                    + reasonFor(std::errc::not_a_directory) + ".");
        }
    }
}
