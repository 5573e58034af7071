/*
 * Identifies a file through lstat, so a symbolic link gives its own device and inode.
 */
#include "platform/files/FileIdentity.h"

#include "platform/files/FileError.h"

#include <sys/stat.h>

#include <cerrno>

namespace vellory {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path)
{
    struct stat status { };
    if (::lstat(path.c_str(), &status) == 0)
        return FileIdentity {
            static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    // Only ENOENT counts as absence; ENOTDIR, a file standing where a folder should be, throws.
    if (errno == ENOENT)
        return std::nullopt;
    failWithFileError("Could not look at", path, errno);
}

} // namespace vellory
