#pragma once

#include "model/records/Block.h"
#include "model/records/CodexEntry.h"
#include "model/records/Project.h"
#include "store/ObjectPlace.h"
#include "store/ProjectStorage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class ObjectIndex;

// The library as it stands, and the lookups over it that every reader of the store uses: its
// projects, their objects and where their files lie. The store (LibraryStore.h) is the one holder:
// it alone changes the projects, and tells the index.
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
    Snapshot snapshot() const { return {projects_, storage_}; }
    // The library folder; none in memory.
    const std::optional<ProjectStorage>& storage() const { return storage_; }

    // In library order: the order the folder gave, added projects at the end.
    const std::vector<Project>& projects() const { return projects_; }
    std::optional<Project> findProject(std::optional<std::string_view> projectID) const;
    bool hasProject(std::string_view projectID) const { return indexOf(projectID).has_value(); }
    // The first project, in library order, that holds the object (judged by its ID's kind).
    std::optional<std::string> findOwningProjectID(std::string_view objectID) const;
    // Where the object lies, found through the index; valid until a change of the library moves or
    // removes an object (typing does not). The last answer is kept until then, so that the steps of
    // one call (a tool's checks, the operation, its activity entry), and the views that follow a
    // keystroke, find the object once.
    std::optional<ObjectPlace> locate(std::string_view objectID) const;
    // How many times an object was looked for by its identifier: for tests and benchmarks.
    std::uint64_t objectLookups() const { return objectLookups_; }
    // Whether a project holds an object of the identifier; a look at the index that neither
    // counts as a lookup nor replaces the answer `locate` keeps.
    bool holds(std::string_view objectID) const;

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
    explicit LibraryQueries(
        std::vector<Project> projects, std::optional<ProjectStorage> storage = std::nullopt);
    ~LibraryQueries();

    std::optional<std::size_t> indexOf(std::string_view projectID) const;
    // Indexes the projects afresh, after they were replaced wholesale.
    void reindex();

    std::vector<Project> projects_;
    // Where each object of projects_ lies; every change of projects_ is told to it.
    std::unique_ptr<ObjectIndex> index_;
    std::optional<ProjectStorage> storage_;

private:
    // The last object located, while the index has seen no change since.
    mutable std::optional<std::string> locatedID_;
    mutable std::optional<ObjectPlace> located_;
    mutable std::uint64_t locatedRevision_ = 0;
    mutable std::uint64_t objectLookups_ = 0;
};

} // namespace vellory
