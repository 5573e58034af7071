/*
 * Keeps one remembered folder per project, with start and remember meeting at the same defaults
 * key and RememberedFolder doing the reading and writing.
 */
#include "book/ExportFolder.h"

#include "core/RememberedFolder.h"

#include <string>

namespace vellory::app::ExportFolder {

namespace {

std::string userDefaultsKey(std::string_view projectID)
{
    return "exportFolder." + std::string(projectID);
}

} // namespace

std::filesystem::path start(const UserDefaults& defaults, std::string_view projectID)
{
    return RememberedFolder::start(defaults, userDefaultsKey(projectID), QStandardPaths::DocumentsLocation);
}

void remember(UserDefaults& defaults, std::string_view projectID, const std::filesystem::path& file)
{
    // Only the directory is kept: /books/draft.pdf leaves /books.
    RememberedFolder::remember(defaults, userDefaultsKey(projectID), file.parent_path());
}

} // namespace vellory::app::ExportFolder
