/*
 * Changes the project list and its index together: the vector is changed first, and the index is
 * then updated or rebuilt from the vector as it now stands. Looking up an object reuses the last
 * answer until the ID or the index's revision differs.
 */
#include "store/internal/LibraryState.h"

#include <chrono>
#include <utility>

namespace vellory {

LibraryState::LibraryState(std::vector<Project> projects, std::optional<ProjectStorage> storage)
    : projects_(std::move(projects))
    , index_(projects_)
    , storage_(std::move(storage))
    , clock_([]() -> Instant { return std::chrono::system_clock::now(); })
{
}

std::optional<ObjectPlace> LibraryState::locate(std::string_view objectID) const
{
    const auto revision = index_.revision();
    // An ID that was not found is kept as an answer too, so asking again costs no second lookup.
    if (locatedID_ != objectID || locatedRevision_ != revision) {
        ++objectLookups_;
        located_ = index_.find(projects_, objectID);
        locatedID_ = std::string(objectID);
        locatedRevision_ = revision;
    }
    return located_;
}

void LibraryState::reset(
    std::vector<Project> projects, std::vector<std::optional<ObjectIndex::Gathering>> ahead)
{
    projects_ = std::move(projects);
    index_ = ObjectIndex(projects_, std::move(ahead));
    // A new index counts its own revisions, so an equal number would not prove the kept answer
    // current.
    locatedID_.reset();
}

Project LibraryState::replace(std::size_t index, Project project)
{
    Project before = std::exchange(projects_[index], std::move(project));
    index_.replaced(projects_, index, before);
    return before;
}

void LibraryState::add(Project project)
{
    projects_.push_back(std::move(project));
    index_.added(projects_, projects_.size() - 1);
}

Project LibraryState::removeAt(std::size_t index)
{
    Project removed = std::move(projects_[index]);
    projects_.erase(projects_.begin() + static_cast<std::ptrdiff_t>(index));
    index_.removed(projects_, removed);
    return removed;
}

} // namespace vellory
