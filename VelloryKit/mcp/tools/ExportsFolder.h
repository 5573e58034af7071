#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace vellory {

// Where the export tool writes. A library folder has its own "Exports" folder. A library held in
// memory gets a folder made for this user alone (0700, a fresh unpredictable name under the
// temporary folder) the first time it is needed, so that no other local user can prepare or link
// the place our files go. Copies share the one folder.
class ExportsFolder {
public:
    explicit ExportsFolder(std::filesystem::path folder);
    static ExportsFolder privateTemporary();

    // The folder; a private one is made on first use. Throws ToolError::failed when it cannot be.
    std::filesystem::path path() const;
    // The folder, made with any missing parent (0700, as the library's folders) when it is not there,
    // ready to write into. Throws ToolError::failed with the system's reason when it cannot be made.
    std::filesystem::path made() const;

private:
    ExportsFolder() = default;

    std::optional<std::filesystem::path> fixed_;
    std::shared_ptr<std::optional<std::filesystem::path>> made_;
};

} // namespace vellory
