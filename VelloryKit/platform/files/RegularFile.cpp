#include "platform/files/RegularFile.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vellory {

std::string readRegularFile(const std::filesystem::path& path, std::size_t limit, FileLinks links)
{
    const std::string doing = "Could not read";
    const int noFollow = links == FileLinks::refuse ? O_NOFOLLOW : 0;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | noFollow));
    if (!file.isOpen())
        failWithFileError(doing, path, errno);
    struct stat status { };
    if (::fstat(file.get(), &status) != 0)
        failWithFileError(doing, path, errno);
    if (S_ISDIR(status.st_mode))
        failWithFileError(doing, path, EISDIR);
    if (!S_ISREG(status.st_mode))
        failWithFileError(doing, path, ENODEV);
    if (static_cast<std::uint64_t>(status.st_size) > limit)
        failWithFileError(doing, path, EFBIG);
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    for (;;) {
        // The file may grow while it is read; one byte of room more tells whether it did.
        if (filled == bytes.size()) {
            if (bytes.size() > limit)
                failWithFileError(doing, path, EFBIG);
            bytes.resize(bytes.size() + 65536);
        }
        const auto count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            failWithFileError(doing, path, errno);
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    if (filled > limit)
        failWithFileError(doing, path, EFBIG);
    bytes.resize(filled);
    return bytes;
}

} // namespace vellory
