#pragma once

#include <filesystem>

namespace vellory::paths {

// Where the projects live: $VELLORY_LIBRARY, else ${XDG_DATA_HOME:-~/.local/share}/Vellory.
std::filesystem::path libraryFolder();
// Where the preferences live: ${XDG_CONFIG_HOME:-~/.config}/vellory.
std::filesystem::path configFolder();
// $HOME, else the user database's home folder; throws std::runtime_error when neither gives one.
std::filesystem::path homeFolder();

} // namespace vellory::paths
