#pragma once

#include <QStandardPaths>

#include <filesystem>
#include <string>

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

// A folder a file dialog starts in, kept in the user defaults under a key of its own: the kept
// folder while it is there, else the desktop's own folder for the purpose (the XDG one), else the
// home folder.
namespace RememberedFolder {

std::filesystem::path start(
    const UserDefaults& defaults, const std::string& key, QStandardPaths::StandardLocation fallback);
// Keeps the folder. One whose name is not UTF-8 is not kept (the defaults are JSON); defaults that
// cannot be written keep it in memory, which is not worth failing what the author did.
void remember(UserDefaults& defaults, const std::string& key, const std::filesystem::path& folder);

} // namespace RememberedFolder

} // namespace vellory::app
