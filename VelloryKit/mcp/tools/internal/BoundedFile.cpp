/*
 * Reads a file in steps that each narrow what it can be: an optional look at a link's target, the
 * open, a check on the descriptor, then a loop that stops at the end of the file or one byte past
 * the limit. Each early return leaves the bytes empty, and status tells the caller why.
 */
#include "mcp/tools/internal/BoundedFile.h"

#include "platform/files/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vellory {

BoundedFile BoundedFile::read(const std::filesystem::path& path, std::size_t limit, FileLinks links)
{
    BoundedFile file;
    struct stat target { };
    if (links == FileLinks::follow) {
        if (::stat(path.c_str(), &target) != 0) {
            file.error = errno;
            // A missing target or a loop of links counts as no file; other errors, such as denied
            // access, are failures.
            file.status = file.error == ENOENT || file.error == ENOTDIR || file.error == ELOOP ? Status::notAFile
                                                                                              : Status::failed;
            return file;
        }
        if (!S_ISREG(target.st_mode)) {
            file.status = Status::notAFile;
            return file;
        }
    }
    // O_NONBLOCK keeps the open from waiting for a pipe's writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int noFollow = links == FileLinks::refuse ? O_NOFOLLOW : 0;
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | noFollow | O_NONBLOCK | O_NOCTTY));
    if (!fd.isOpen()) {
        file.error = errno;
        // With O_NOFOLLOW, ELOOP is how the system reports a link in the last part of the path.
        file.status = file.error == ENOENT || file.error == ENOTDIR ? Status::notAFile
            : file.error == ELOOP                                   ? Status::link
                                                                    : Status::failed;
        return file;
    }
    struct stat status { };
    if (::fstat(fd.get(), &status) != 0) {
        // The status is still failed, its initial value.
        file.error = errno;
        return file;
    }
    // With links followed, the file opened must be the one looked at: a link changed in between
    // could lead elsewhere.
    const bool swapped = links == FileLinks::follow && (status.st_dev != target.st_dev || status.st_ino != target.st_ino);
    if (!S_ISREG(status.st_mode) || swapped) {
        file.status = Status::notAFile;
        return file;
    }
    if (status.st_size > 0 && static_cast<std::uint64_t>(status.st_size) > limit) {
        file.status = Status::tooLarge;
        file.size = status.st_size;
        return file;
    }
    // The extra byte tells a full file from one too large: with a limit of 100, reading 101 bytes
    // proves the excess.
    const std::size_t wanted = limit + 1;
    // A spare byte beyond the reported size lets the final read return 0 without growing the
    // buffer: 10 bytes get room for 11.
    file.bytes.resize(std::min<std::size_t>(
        status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : 65536, wanted));
    std::size_t filled = 0;
    while (true) {
        if (filled == file.bytes.size()) {
            if (filled == wanted)
                break;
            file.bytes.resize(std::min(wanted, file.bytes.size() * 2));
        }
        const ssize_t count = ::read(fd.get(), file.bytes.data() + filled, file.bytes.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            file.error = errno;
            file.bytes.clear();
            return file;
        }
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    file.bytes.resize(filled);
    if (filled > limit) {
        file.status = Status::tooLarge;
        // The file may have grown since fstat, so the larger number is kept.
        file.size = std::max<std::int64_t>(status.st_size, static_cast<std::int64_t>(filled));
        file.bytes.clear();
        return file;
    }
    file.status = Status::read;
    file.size = static_cast<std::int64_t>(filled);
    return file;
}

} // namespace vellory
