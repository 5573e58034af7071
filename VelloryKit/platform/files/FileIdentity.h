#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vellory {

// Which file a path leads to: its device and inode. A file replaced by another (an atomic write,
// a sync service's copy) has another identity, though its path stays the same.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of what the path names itself (a link is not followed); none when nothing is
// there. Throws FileError when the path cannot be looked at.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

} // namespace vellory
