#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace vellory {

// Replaces the file at the path with the bytes so that readers, and the disk after a crash, see
// either the old contents or the new, never a mix. The file ends up with mode 0600. A temporary
// file beside it (hidden, ending in ".tmp") takes the bytes first and is renamed over the target.
// Throws FileError; the old file is then left as it was and no temporary remains.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

enum class ExistingFolder { keepMode, applyMode };

// Creates the folder and any missing parents with the mode. A folder that already exists keeps
// its mode unless asked to take this one. Throws FileError, for instance when a file is in the way.
void ensureFolder(const std::filesystem::path& folder, mode_t mode = 0700,
    ExistingFolder existing = ExistingFolder::keepMode);

} // namespace vellory
