#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace vellory {

enum class FileLinks { refuse, follow };

// The whole contents of a regular file. A pipe or a device is refused rather than waited on, a
// file larger than the limit is refused before it is read, and a symbolic link is refused unless
// it may be followed, so a name found in a file can never make us read a file elsewhere.
//
// Throws FileError ("Could not read <path>: <reason>."); its code tells the reason apart: ENOENT
// for no file, ELOOP for a link that may not be followed, EISDIR for a folder, ENODEV for anything
// else that is not a regular file, EFBIG beyond the limit, or the system's own.
std::string readRegularFile(
    const std::filesystem::path& path, std::size_t limit, FileLinks links = FileLinks::refuse);

} // namespace vellory
