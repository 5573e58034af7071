#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vellory {

// Gives the bytes of a picture named by an illustration block, or none.
using PictureLoader = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view fileName)>;

// Reads pictures from one project's asset folder. Names that are not asset names give none, as do
// symbolic links and anything but a regular file, so a name in a project file can never make the
// export read a file elsewhere.
PictureLoader assetFolderPictureLoader(std::filesystem::path folder);

} // namespace vellory
