#pragma once

#include "model/records/Block.h"
#include "model/records/CodexEntry.h"
#include "model/records/Project.h"
#include "model/time/CalendarDay.h"
#include "store/ObjectPlace.h"
#include "store/ProjectStorage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class LibraryState;

// The store's read face: the library as it stands, and the lookups over it that every reader of the
// store uses (its projects, their objects and where their files lie). A view that only reads the
// store includes this and LibraryNotices.h, never LibraryStore.h. The store (LibraryStore.h) is the
// one holder: it alone changes the projects, and tells the index. Every answer comes from the
// store's state (store/internal/LibraryState.h) and copies nothing, but for `snapshot` and the
// project `findProject` gives.
class LibraryQueries {
public:
    LibraryQueries(const LibraryQueries&) = delete;
    LibraryQueries& operator=(const LibraryQueries&) = delete;

    // The library as it is now, for reading on another thread: the projects (copy-on-write
    // values, so taking it is cheap) and where the pictures lie.
    struct Snapshot {
        std::vector<Project> projects;
        std::optional<ProjectStorage> storage;
    };
    Snapshot snapshot() const;
    // The library folder; none in memory.
    const std::optional<ProjectStorage>& storage() const;

    // In library order: the order the folder gave, added projects at the end.
    const std::vector<Project>& projects() const;
    std::optional<Project> findProject(std::optional<std::string_view> projectID) const;
    bool hasProject(std::string_view projectID) const { return project(projectID) != nullptr; }
    // The first project, in library order, that holds the object (judged by its ID's kind).
    std::optional<std::string> findOwningProjectID(std::string_view objectID) const;
    // Where the object lies, found through the index; valid until a change of the library moves or
    // removes an object (typing does not). The last answer is kept until then, so that the steps of
    // one call (a tool's checks, the operation, its activity entry), and the views that follow a
    // keystroke, find the object once.
    std::optional<ObjectPlace> locate(std::string_view objectID) const;
    // How many times an object was looked for by its identifier: for tests and benchmarks.
    std::uint64_t objectLookups() const;
    // Whether a project holds an object of the identifier; a look at the index that neither
    // counts as a lookup nor replaces the answer `locate` keeps.
    bool holds(std::string_view objectID) const;

    // The library's own copy of a project, or of an object of the project, found through the index
    // without copying anything; valid until the library next changes. Null when the project is not
    // in the library or does not hold the object where `locate` finds it.
    const Project* project(std::string_view projectID) const;
    const Section* section(std::string_view projectID, std::string_view sectionID) const;
    const Block* block(std::string_view projectID, std::string_view blockID) const;
    // The block when it is one of the section's own blocks, not a subsection's.
    const Block* sectionBlock(
        std::string_view projectID, std::string_view sectionID, std::string_view blockID) const;
    // The entry of the project; one whose identifier the index does not hold for this project (of
    // another kind's form, or held first by an earlier project) is looked for among its entries.
    const CodexEntry* entry(std::string_view projectID, std::string_view entryID) const;

    // Today, the local day of the store's clock (LibraryStore::setClock): the day writing progress
    // is counted on.
    CalendarDay today() const;

    // Where an entry image's file lies; none in memory or for a name that is not ours.
    std::optional<std::filesystem::path> resolveAssetURL(
        const EntryImage& image, std::string_view projectID) const;
    // Where an illustration's picture lies; none in memory, without a picture, or for a file name
    // that is not one of ours. The file may be missing.
    std::optional<std::filesystem::path> resolvePictureURL(
        const Block& block, std::string_view projectID) const;
    // Reads the project's assets without holding the store; none in memory.
    std::optional<std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)>> makeImageLoader(
        std::string_view projectID) const;

protected:
    // The face of the state its holder keeps.
    explicit LibraryQueries(const LibraryState& state)
        : state_(state)
    {
    }
    ~LibraryQueries() = default;

private:
    // The project holding the object where the index places it, when it is the project named.
    const Project* holder(const ObjectPlace& place, std::string_view projectID) const;

    const LibraryState& state_;
};

} // namespace vellory
