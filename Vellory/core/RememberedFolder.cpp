/*
 * Tries the candidate folders in order, each checked on disk at the time of asking, and stores a
 * new choice as a string.
 */
#include "core/RememberedFolder.h"

#include "platform/UserDefaults.h"
#include "platform/files/FileError.h"
#include "platform/text/Text.h"

#include <QDir>
#include <QFile>

#include <system_error>

namespace vellory::app::RememberedFolder {

namespace {

bool isFolder(const std::filesystem::path& path)
{
    // With an error code, a path that cannot be examined counts as no folder instead of throwing.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

std::filesystem::path fromQt(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

std::filesystem::path start(
    const UserDefaults& defaults, const std::string& key, QStandardPaths::StandardLocation fallback)
{
    if (const auto last = defaults.string(key); last && isFolder(*last))
        return *last;
    // writableLocation may name a folder that does not exist, or return an empty string, so its
    // answer is checked too.
    if (const auto standard = fromQt(QStandardPaths::writableLocation(fallback)); isFolder(standard))
        return standard;
    // The last resort is returned unchecked.
    return fromQt(QDir::homePath());
}

void remember(UserDefaults& defaults, const std::string& key, const std::filesystem::path& folder)
{
    const std::string name = folder.string();
    if (name.empty() || !text::isValidUTF8(name))
        return;
    try {
        defaults.set(key, JSONValue(name));
    } catch (const FileError&) {
        // The folder stays in the defaults in memory and reaches the file with the next change.
    }
}

} // namespace vellory::app::RememberedFolder
