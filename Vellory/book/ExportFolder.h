#pragma once

#include <filesystem>
#include <string_view>

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

// Where the export's save dialog starts for a project: the folder of its last export, kept in
// the user defaults beside its export options, while that folder is there; else the author's
// documents folder (the desktop's XDG one); else the home folder.
namespace ExportFolder {

std::filesystem::path start(const UserDefaults& defaults, std::string_view projectID);
// Keeps the folder of a file just exported. A folder whose name is not UTF-8 is not kept (the
// defaults are JSON); defaults that cannot be written keep it in memory, which is not worth
// failing an export that succeeded.
void remember(UserDefaults& defaults, std::string_view projectID, const std::filesystem::path& file);

} // namespace ExportFolder

} // namespace vellory::app
