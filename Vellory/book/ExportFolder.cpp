#include "book/ExportFolder.h"

#include "platform/UserDefaults.h"
#include "platform/files/FileError.h"
#include "platform/text/Text.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <string>
#include <system_error>

namespace vellory::app::ExportFolder {

namespace {

bool isFolder(const std::filesystem::path& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

std::filesystem::path fromQt(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

std::string userDefaultsKey(std::string_view projectID)
{
    return "exportFolder." + std::string(projectID);
}

} // namespace

std::filesystem::path start(const UserDefaults& defaults, std::string_view projectID)
{
    if (const auto last = defaults.string(userDefaultsKey(projectID)); last && isFolder(*last))
        return *last;
    if (const auto documents = fromQt(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        isFolder(documents))
        return documents;
    return fromQt(QDir::homePath());
}

void remember(UserDefaults& defaults, std::string_view projectID, const std::filesystem::path& file)
{
    const std::string folder = file.parent_path().string();
    if (folder.empty() || !text::isValidUTF8(folder))
        return;
    try {
        defaults.set(userDefaultsKey(projectID), JSONValue(folder));
    } catch (const FileError&) {
        // The folder stays in the defaults in memory and reaches the file with the next change.
    }
}

} // namespace vellory::app::ExportFolder
