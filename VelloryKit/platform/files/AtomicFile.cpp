#include "platform/files/AtomicFile.h"

#include "platform/Crypto.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vellory {

namespace {

std::string randomSuffix()
{
    std::array<std::uint8_t, 6> bytes;
    secureRandomBytes(bytes);
    static constexpr char digits[] = "0123456789abcdef";
    std::string suffix;
    for (auto byte : bytes) {
        suffix += digits[byte >> 4];
        suffix += digits[byte & 0xf];
    }
    return suffix;
}

// The target's name as the temporary's begins with it: short enough that the temporary's name fits
// the 255 bytes a file system allows even when the target's name nearly fills them, cut before a
// UTF-8 continuation byte.
std::string_view temporaryStem(std::string_view name)
{
    constexpr std::size_t longest = 200;
    if (name.size() <= longest)
        return name;
    std::size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

// Creates the temporary exclusively, so it can never be another writer's file or a planted link.
int createTemporary(int folder, const std::string& name, mode_t mode, std::string& temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = "." + std::string(temporaryStem(name)) + "." + randomSuffix() + ".tmp";
        int fd
            = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Refuses to replace an existing target. Where the file system cannot rename that way, a hard
// link (which never replaces either) and an unlink do the same. Gives 0 or the error.
int renameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0)
        return errno;
    if (::unlinkat(fromFolder, from, 0) != 0) {
        const int error = errno;
        ::unlinkat(toFolder, to, 0);
        return error;
    }
    return 0;
}

// Pieces are gathered up to this size before they are written, so many small ones cost few calls.
constexpr std::size_t bufferSize = 256 * 1024;

} // namespace

AtomicFile::AtomicFile(std::filesystem::path target, FileAccess access)
    : target_(std::move(target))
{
    const auto name = target_.filename().string();
    if (name.empty())
        fail(EISDIR);
    const auto folderPath = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    folder_ = FileDescriptor(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder_.isOpen())
        fail(errno);
    // A replaced file's permissions are kept; a new shared file is created through the umask.
    std::optional<mode_t> mode = 0600;
    if (access == FileAccess::likeReplacedFile) {
        struct stat status { };
        mode = ::fstatat(folder_.get(), name.c_str(), &status, 0) == 0
            ? std::optional<mode_t>(status.st_mode & 07777)
            : std::nullopt;
    }
    file_ = FileDescriptor(createTemporary(folder_.get(), name, mode.value_or(0666), temporary_));
    if (!file_.isOpen())
        fail(errno);
    // The creation mode passes through the umask; a chosen mode is set as it is.
    if (mode && ::fchmod(file_.get(), *mode) != 0)
        fail(errno);
}

AtomicFile::~AtomicFile()
{
    rollBack();
}

void AtomicFile::write(std::string_view bytes)
{
    if (!file_.isOpen())
        fail(EBADF);
    if (buffer_.size() + bytes.size() <= bufferSize) {
        buffer_.append(bytes);
        return;
    }
    flush();
    if (bytes.size() >= bufferSize) {
        if (writeAll(file_.get(), bytes) != 0)
            fail(errno);
    } else {
        buffer_.append(bytes);
    }
}

void AtomicFile::flush()
{
    if (writeAll(file_.get(), buffer_) != 0)
        fail(errno);
    buffer_.clear();
}

void AtomicFile::commit(ExistingTarget existing)
{
    if (!file_.isOpen())
        fail(EBADF);
    flush();
    if (::fsync(file_.get()) != 0)
        fail(errno);
    struct stat status { };
    if (::fstat(file_.get(), &status) != 0)
        fail(errno);
    identity_ = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    // Closing is where some file systems report a failed write.
    if (file_.close() != 0)
        fail(errno);
    const auto name = target_.filename();
    if (existing == ExistingTarget::keep) {
        if (const int error
            = renameWithoutReplacing(folder_.get(), temporary_.c_str(), folder_.get(), name.c_str()))
            fail(error);
    } else if (::renameat(folder_.get(), temporary_.c_str(), folder_.get(), name.c_str()) != 0) {
        fail(errno);
    }
    temporary_.clear();
    // Makes the rename itself durable. Some file systems cannot sync a folder and say so with
    // EINVAL; the new contents are in place then, as far as they can be.
    if (::fsync(folder_.get()) != 0 && errno != EINVAL)
        failWithFileError("Could not save", target_, errno);
}

void AtomicFile::rollBack() noexcept
{
    if (file_.isOpen())
        file_.close();
    if (!temporary_.empty() && folder_.isOpen())
        ::unlinkat(folder_.get(), temporary_.c_str(), 0);
    temporary_.clear();
    buffer_.clear();
}

void AtomicFile::fail(int error)
{
    rollBack();
    failWithFileError("Could not save", target_, error);
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, FileAccess access)
{
    AtomicFile file(path, access);
    file.write(bytes);
    file.commit();
}

void moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (const int error = renameWithoutReplacing(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()))
        failWithFileError("Could not move " + from.string() + " to", to, error);
}

void ensureFolder(const std::filesystem::path& folder, mode_t mode, ExistingFolder existing)
{
    const std::string doing = "Could not create the folder";
    std::filesystem::path partial;
    for (const auto& component : folder) {
        partial /= component;
        if (component.empty())
            continue;
        if (::mkdir(partial.c_str(), mode) == 0) {
            // mkdir's mode passes through the umask; the folder gets exactly the one asked for.
            if (::chmod(partial.c_str(), mode) != 0)
                failWithFileError(doing, partial, errno);
            continue;
        }
        if (errno != EEXIST)
            failWithFileError(doing, partial, errno);
        struct stat status;
        if (::stat(partial.c_str(), &status) != 0)
            failWithFileError(doing, partial, errno);
        if (!S_ISDIR(status.st_mode))
            failWithFileError(doing, partial, ENOTDIR);
    }
    if (existing == ExistingFolder::applyMode && ::chmod(folder.c_str(), mode) != 0)
        failWithFileError(doing, folder, errno);
}

} // namespace vellory
