#pragma once

#include "platform/files/FileBytes.h"

#include <cstddef>
#include <filesystem>

namespace vellory {

enum class FileLinks { refuse, follow };

// The whole contents of a regular file, read once into storage of its size. A pipe or a device is
// refused without being opened or waited on, a file larger than the limit is refused before it is
// read, and no more than the limit and one byte is ever read, whatever size the file reports (files
// under /proc report none). A symbolic link is refused unless it may be followed, so a name found
// in a file can never make us read a file elsewhere; when followed, the file opened must be the one
// the link led to when it was looked at.
//
// Throws FileError ("Could not read <path>: <reason>."); its code tells the reason apart: ENOENT
// (or ENOTDIR) for no file, ELOOP for a link that may not be followed, EISDIR for a folder, ENODEV
// for anything else that is not a regular file, EFBIG beyond the limit, or the system's own.
FileBytes readRegularFile(
    const std::filesystem::path& path, std::size_t limit, FileLinks links = FileLinks::refuse);
// The same, into `bytes`, whose storage is kept when the file fits in it. On failure the bytes are
// empty.
void readRegularFile(const std::filesystem::path& path, std::size_t limit, FileBytes& bytes,
    FileLinks links = FileLinks::refuse);

} // namespace vellory
