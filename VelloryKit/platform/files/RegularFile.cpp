#include "platform/files/RegularFile.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vellory {

namespace {

const std::string reading = "Could not read";

// A folder or anything else that is not a regular file.
void refuseUnlessRegular(const struct stat& status, const std::filesystem::path& path)
{
    if (S_ISDIR(status.st_mode))
        failWithFileError(reading, path, EISDIR);
    if (!S_ISREG(status.st_mode))
        failWithFileError(reading, path, ENODEV);
}

} // namespace

FileBytes readRegularFile(const std::filesystem::path& path, std::size_t limit, FileLinks links)
{
    FileBytes bytes;
    readRegularFile(path, limit, bytes, links);
    return bytes;
}

void readRegularFile(const std::filesystem::path& path, std::size_t limit, FileBytes& bytes, FileLinks links)
{
    bytes.setSize(0);
    // Looked at before it is opened: opening a device can itself do something.
    struct stat target { };
    const int looked = links == FileLinks::follow ? ::stat(path.c_str(), &target) : ::lstat(path.c_str(), &target);
    if (looked != 0)
        failWithFileError(reading, path, errno);
    if (S_ISLNK(target.st_mode))
        failWithFileError(reading, path, ELOOP);
    refuseUnlessRegular(target, path);

    const int noFollow = links == FileLinks::refuse ? O_NOFOLLOW : 0;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
    if (!file.isOpen())
        failWithFileError(reading, path, errno);
    struct stat status { };
    if (::fstat(file.get(), &status) != 0)
        failWithFileError(reading, path, errno);
    refuseUnlessRegular(status, path);
    // The file opened must be the one looked at: the name may have been given to another since.
    if (status.st_dev != target.st_dev || status.st_ino != target.st_ino)
        failWithFileError(reading, path, ENODEV);
    if (static_cast<std::uint64_t>(status.st_size) > limit)
        failWithFileError(reading, path, EFBIG);

    constexpr std::size_t unknownSize = 65536;
    bytes.reuseFor(status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : std::min(unknownSize, limit));
    std::size_t filled = 0;
    for (;;) {
        // Once the size is reached, a read into the padding tells whether the file grew.
        const std::size_t room = filled < bytes.capacity() ? bytes.capacity() - filled : FileBytes::padding;
        const auto count = ::read(file.get(), bytes.writableData() + filled, room);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            failWithFileError(reading, path, errno);
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
        if (filled > limit)
            failWithFileError(reading, path, EFBIG);
        if (filled > bytes.capacity()) {
            const std::size_t enough = limit < SIZE_MAX ? limit + 1 : limit;
            FileBytes larger(std::min(std::max(2 * bytes.capacity(), unknownSize), enough));
            std::memcpy(larger.writableData(), bytes.data(), filled);
            bytes = std::move(larger);
        }
    }
    bytes.setSize(filled);
}

} // namespace vellory
