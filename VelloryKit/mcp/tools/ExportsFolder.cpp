/*
 * Decides where exports go and makes that place on demand. A folder given at construction is used
 * as it is, while a private one is made once and its name kept in state shared by copies.
 */
#include "mcp/tools/ExportsFolder.h"

#include "mcp/tools/ToolError.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vellory {

ExportsFolder::ExportsFolder(std::filesystem::path folder)
    : fixed_(std::move(folder))
{
}

ExportsFolder ExportsFolder::privateTemporary()
{
    ExportsFolder folder;
    // The outer pointer is set here and the inner optional stays empty until path() fills it, so
    // copies taken before first use also see the name.
    folder.made_ = std::make_shared<std::optional<std::filesystem::path>>();
    return folder;
}

std::filesystem::path ExportsFolder::path() const
{
    if (fixed_)
        return *fixed_;
    if (!*made_) {
        std::error_code error;
        std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        if (error)
            temporary = "/tmp";
        // mkdtemp replaces the six X's in this string in place, so afterwards it holds the real
        // name.
        std::string pattern = (temporary / "Vellory Exports-XXXXXX").string();
        // mkdtemp makes the folder with mode 0700 under a name no one could have guessed.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw ToolError::failed("Could not make a private folder for exports in " + temporary.string()
                + ": " + std::strerror(errno) + ".");
        *made_ = pattern;
    }
    return **made_;
}

std::filesystem::path ExportsFolder::made() const
{
    const std::filesystem::path folder = path();
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            throw ToolError::failed(
                "Could not make the exports folder " + folder.string() + ": " + std::strerror(errno) + ".");
    }
    // EEXIST also comes back when a plain file has the name, hence this check.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        throw ToolError::failed(
            "Could not make the exports folder " + folder.string() + ": something else has its name.");
    return folder;
}

} // namespace vellory
