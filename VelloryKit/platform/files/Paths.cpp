/*
 * Works out the per-user folders from environment variables, with the user database as the last
 * source for the home folder. The environment is read anew at each call, and paths are returned
 * without being created or checked for existence. The home folder is asked for only when no
 * variable settles the library or config folder, so its exception cannot arise otherwise.
 */
#include "platform/files/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vellory::paths {

namespace {

std::optional<std::filesystem::path> environmentPath(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset, so the caller's fallback applies.
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::filesystem::path(value);
}

// The XDG base-directory variables must hold absolute paths; a relative one is ignored.
std::filesystem::path xdgFolder(const char* name, const char* fallbackUnderHome)
{
    if (auto path = environmentPath(name); path && path->is_absolute())
        return *path;
    return homeFolder() / fallbackUnderHome;
}

std::optional<std::filesystem::path> userDatabaseHome()
{
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    for (;;) {
        passwd entry {};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit. From 16384 bytes the buffer doubles up to 1048576;
        // an ERANGE at that size ends the search with no result.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0')
            return std::nullopt;
        return std::filesystem::path(found->pw_dir);
    }
}

} // namespace

std::filesystem::path homeFolder()
{
    if (auto home = environmentPath("HOME"))
        return *home;
    if (auto home = userDatabaseHome())
        return *home;
    throw std::runtime_error("The home folder could not be found: HOME is not set and the user has no home "
                             "folder in the user database.");
}

std::filesystem::path libraryFolder()
{
    // Unlike the XDG variables, this one is taken as it stands, even when relative.
    if (auto library = environmentPath("VELLORY_LIBRARY"))
        return *library;
    return xdgFolder("XDG_DATA_HOME", ".local/share") / "Vellory";
}

std::filesystem::path configFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config") / "vellory";
}

} // namespace vellory::paths
