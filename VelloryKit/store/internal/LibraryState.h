#pragma once

#include "model/records/Project.h"
#include "model/time/Instant.h"
#include "store/ObjectPlace.h"
#include "store/ProjectStorage.h"
#include "store/internal/ObjectIndex.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory {

// What the store holds: the library's projects in library order, where each of their objects lies,
// the library folder, and the clock that tells the day writing progress is counted on. The store's
// read face (LibraryQueries.h) answers from it; the store and its parts change the projects only
// through the calls below, each of which tells the index, so that no change can leave the index
// behind.
class LibraryState {
public:
    LibraryState(std::vector<Project> projects, std::optional<ProjectStorage> storage);
    LibraryState(const LibraryState&) = delete;
    LibraryState& operator=(const LibraryState&) = delete;

    const std::vector<Project>& projects() const { return projects_; }
    const Project& operator[](std::size_t index) const { return projects_[index]; }
    // The library folder; none in memory.
    const std::optional<ProjectStorage>& storage() const { return storage_; }
    Instant now() const { return clock_(); }
    void setClock(std::function<Instant()> clock) { clock_ = std::move(clock); }

    // The project's place in library order, through the index.
    std::optional<std::size_t> indexOf(std::string_view projectID) const
    {
        return index_.findProject(projects_, projectID);
    }

    // LibraryQueries::locate: the last answer is kept until the index sees a change that may have
    // moved an object.
    std::optional<ObjectPlace> locate(std::string_view objectID) const;
    std::uint64_t objectLookups() const { return objectLookups_; }
    // A look at the index that neither counts as a lookup nor replaces the answer kept.
    bool holds(std::string_view objectID) const { return index_.find(projects_, objectID).has_value(); }

    // The projects replaced wholesale; `ahead` holds, by place, the objects of those gathered
    // where they were read (ObjectIndex::Gathering).
    void reset(std::vector<Project> projects, std::vector<std::optional<ObjectIndex::Gathering>> ahead = {});
    // Puts the project in the place of the one at `index`, and gives that one back.
    Project replace(std::size_t index, Project project);
    // Appends a project new to the library.
    void add(Project project);
    // Takes the project at `index` out of the library.
    Project removeAt(std::size_t index);

private:
    std::vector<Project> projects_;
    ObjectIndex index_;
    std::optional<ProjectStorage> storage_;
    std::function<Instant()> clock_;
    // The last object located, while the index has seen no change since.
    mutable std::optional<std::string> locatedID_;
    mutable std::optional<ObjectPlace> located_;
    mutable std::uint64_t locatedRevision_ = 0;
    mutable std::uint64_t objectLookups_ = 0;
};

} // namespace vellory
