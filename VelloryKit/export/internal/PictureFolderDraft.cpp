/*
 * Writes pictures into a hidden folder next to the target and puts it in place by renaming, which
 * can work because both share a parent folder. The constructor makes the draft, add() fills it and
 * commit() swaps it in; add() belongs before commit(), which ends by removing whatever draft_ then
 * names. Until committed_ is set, draft_ and madeFolders_ tell rollBack() what to remove.
 */
#include "export/internal/PictureFolderDraft.h"

#include "platform/files/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileError.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>

namespace vellory {

namespace {

const std::string creating = "Could not create the folder";

// A hidden name no one can guess, short whatever the folder's own name is.
std::filesystem::path hiddenBeside(const std::filesystem::path& folder)
{
    std::array<std::uint8_t, 6> bytes;
    secureRandomBytes(bytes);
    static constexpr char digits[] = "0123456789abcdef";
    std::string name = ".vellory-images-";
    for (auto byte : bytes) {
        name += digits[byte >> 4];
        name += digits[byte & 0xf];
    }
    return folder.parent_path() / (name + ".tmp");
}

// lstat does not follow links, so a link whose target is gone still counts as there.
bool isThere(const std::filesystem::path& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace

PictureFolderDraft::PictureFolderDraft(std::filesystem::path folder)
    : folder_(folder.has_parent_path() ? std::move(folder) : std::filesystem::path(".") / folder)
{
    std::vector<std::filesystem::path> missing;
    // Collects the missing folders from the deepest up: for a/b/c/pictures where only a exists,
    // a/b/c and then a/b. The loop below walks the list backwards, since mkdir needs the parent
    // first.
    for (auto above = folder_.parent_path(); !above.empty() && !isThere(above); above = above.parent_path()) {
        missing.push_back(above);
        if (above == above.parent_path())
            break;
    }
    // The destructor does not run for an object whose constructor throws, so what was made up to
    // then has to be removed here.
    try {
        for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
            // The author's folders take the usual mode, as the umask says.
            if (::mkdir(made->c_str(), 0777) != 0 && errno != EEXIST)
                failWithFileError(creating, *made, errno);
            madeFolders_.push_back(*made);
        }
        for (int attempt = 0;; ++attempt) {
            draft_ = hiddenBeside(folder_);
            if (::mkdir(draft_.c_str(), 0777) == 0)
                break;
            if (errno != EEXIST || attempt == 15) {
                const int error = errno;
                // The mkdir failed, so the folder of this name, if there is one, is not this
                // draft's; left set, the name would have rollBack() delete it.
                draft_.clear();
                failWithFileError(creating, folder_, error);
            }
        }
    } catch (...) {
        rollBack();
        throw;
    }
}

PictureFolderDraft::~PictureFolderDraft()
{
    if (!committed_)
        rollBack();
}

void PictureFolderDraft::rollBack()
{
    std::error_code ignored;
    if (!draft_.empty())
        std::filesystem::remove_all(draft_, ignored);
    // Deepest first, because rmdir removes only empty folders: a parent can go only after its
    // child has gone.
    for (auto made = madeFolders_.rbegin(); made != madeFolders_.rend(); ++made)
        ::rmdir(made->c_str());
    madeFolders_.clear();
    draft_.clear();
}

void PictureFolderDraft::add(std::string_view name, std::string_view bytes)
{
    writeFileAtomically(draft_ / std::string(name), bytes, FileAccess::likeReplacedFile);
}

void PictureFolderDraft::commit()
{
    // The link itself is examined, not its target, so even a link to a folder ends in ENOTDIR
    // below.
    struct stat status;
    if (::lstat(folder_.c_str(), &status) != 0) {
        if (errno != ENOENT || ::rename(draft_.c_str(), folder_.c_str()) != 0)
            failWithFileError(creating, folder_, errno);
    } else if (!S_ISDIR(status.st_mode)) {
        failWithFileError(creating, folder_, ENOTDIR);
    } else if (::renameat2(AT_FDCWD, draft_.c_str(), AT_FDCWD, folder_.c_str(), RENAME_EXCHANGE) != 0) {
        // File systems that cannot swap two names: the old folder steps aside for the new one.
        if (errno != EINVAL && errno != ENOSYS)
            failWithFileError(creating, folder_, errno);
        const auto aside = hiddenBeside(folder_);
        if (::rename(folder_.c_str(), aside.c_str()) != 0)
            failWithFileError(creating, folder_, errno);
        if (::rename(draft_.c_str(), folder_.c_str()) != 0) {
            const int error = errno;
            ::rename(aside.c_str(), folder_.c_str());
            failWithFileError(creating, folder_, error);
        }
        // From here draft_ names the old folder, so the removal below takes the old pictures, just
        // as it does after an exchange.
        draft_ = aside;
    }
    // The old pictures, now under the draft's name, go; the new folder stands whatever happens here.
    committed_ = true;
    std::error_code ignored;
    std::filesystem::remove_all(draft_, ignored);
    // Makes the renames durable, as far as the file system can sync a folder.
    if (FileDescriptor parent(::open(folder_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        parent.isOpen())
        ::fsync(parent.get());
}

} // namespace vellory
