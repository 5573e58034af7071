#pragma once

#include "platform/files/RegularFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vellory {

// A file read whole, but never more than a limit: opened once, without waiting on a pipe, checked
// as a regular file on the open descriptor, and read to at most the limit plus one byte whatever
// size it reports (files under /proc report 0). A link in the last part of the path is refused, or
// followed when asked; then what it leads to is looked at before it is opened, so a link to a pipe
// or a device is refused without opening it.
struct BoundedFile {
    enum class Status { read, notAFile, link, tooLarge, failed };

    Status status = Status::failed;
    std::string bytes {};
    // For tooLarge, the size reported or the bytes seen, whichever is larger.
    std::int64_t size = 0;
    // For failed, the system's error number.
    int error = 0;

    static BoundedFile read(
        const std::filesystem::path& path, std::size_t limit, FileLinks links = FileLinks::refuse);
};

} // namespace vellory
