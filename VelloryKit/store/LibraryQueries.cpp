/*
 * Answers questions about the library from the state it refers to, without changing a project.
 * Lookups of an object go in two steps: the index turns an ID into a place, then the place is
 * checked against the named project and the ID of what lies there. A place that fails a check
 * gives null instead of another object. File lookups check the names first and give nothing when
 * the library has no folder.
 */
#include "store/LibraryQueries.h"

#include "model/time/CalendarDayArithmetic.h"
#include "model/tree/ProjectTree.h"
#include "model/tree/TreePath.h"
#include "pictures/PictureAssetName.h"
#include "pictures/PictureLoader.h"
#include "store/internal/LibraryState.h"

namespace vellory {

LibraryQueries::Snapshot LibraryQueries::snapshot() const
{
    return {state_.projects(), state_.storage()};
}

const std::optional<ProjectStorage>& LibraryQueries::storage() const
{
    return state_.storage();
}

const std::vector<Project>& LibraryQueries::projects() const
{
    return state_.projects();
}

// No ID and an unknown ID both give nothing. The result is a copy, so it can be kept while the
// library changes, unlike the pointer from `project`.
std::optional<Project> LibraryQueries::findProject(std::optional<std::string_view> projectID) const
{
    const auto* project = projectID ? this->project(*projectID) : nullptr;
    return project ? std::optional(*project) : std::nullopt;
}

std::optional<ObjectPlace> LibraryQueries::locate(std::string_view objectID) const
{
    return state_.locate(objectID);
}

std::uint64_t LibraryQueries::objectLookups() const
{
    return state_.objectLookups();
}

bool LibraryQueries::holds(std::string_view objectID) const
{
    return state_.holds(objectID);
}

std::optional<std::string> LibraryQueries::findOwningProjectID(std::string_view objectID) const
{
    if (auto place = locate(objectID))
        return state_[place->projectIndex].id;
    return std::nullopt;
}

const Project* LibraryQueries::project(std::string_view projectID) const
{
    const auto index = state_.indexOf(projectID);
    return index ? &state_[*index] : nullptr;
}

// The index gives one place per ID, so an object held first by another project is refused here.
// The size check comes before the access: with two projects, a place with index 2 gives null
// instead of reading past the end.
const Project* LibraryQueries::holder(const ObjectPlace& place, std::string_view projectID) const
{
    const auto& projects = state_.projects();
    if (place.projectIndex >= projects.size() || projects[place.projectIndex].id != projectID)
        return nullptr;
    return &projects[place.projectIndex];
}

// An ID whose place has no section path gives null, as does a path that leads nowhere in the
// project. The last comparison refuses a path that leads to a section with a different ID.
const Section* LibraryQueries::section(std::string_view projectID, std::string_view sectionID) const
{
    const auto place = locate(sectionID);
    if (!place || !place->section)
        return nullptr;
    const auto* project = holder(*place, projectID);
    const auto* section = project ? sectionAtPathIfAny(project->sections, *place->section) : nullptr;
    return section && section->id == sectionID ? section : nullptr;
}

const Block* LibraryQueries::block(std::string_view projectID, std::string_view blockID) const
{
    const auto place = locate(blockID);
    if (!place || !place->block)
        return nullptr;
    const auto* project = holder(*place, projectID);
    const auto* block = project ? blockAtPathIfAny(project->sections, *place->block) : nullptr;
    return block && block->id == blockID ? block : nullptr;
}

// Follows only the section part of the block's path and compares that section's ID with the one
// asked for. A block in a subsection fails there, because its path names the subsection and not
// the parent. The index is checked before use: index 3 in a section of three blocks gives null.
const Block* LibraryQueries::sectionBlock(
    std::string_view projectID, std::string_view sectionID, std::string_view blockID) const
{
    const auto place = locate(blockID);
    if (!place || !place->block)
        return nullptr;
    const auto* project = holder(*place, projectID);
    const auto* section = project ? sectionAtPathIfAny(project->sections, place->block->section) : nullptr;
    if (!section || section->id != sectionID || place->block->index >= section->blocks.size())
        return nullptr;
    const auto& block = section->blocks[place->block->index];
    return block.id == blockID ? &block : nullptr;
}

// The index is tried first and the project's own entries are searched only when it does not help.
// If projects A and B both hold entry `e` and the index places it in A, asking for it in B gets
// null from `holder`, and the search then finds B's entry.
const CodexEntry* LibraryQueries::entry(std::string_view projectID, std::string_view entryID) const
{
    const auto place = locate(entryID);
    if (place && place->entry) {
        if (const auto* project = holder(*place, projectID)) {
            if (*place->entry < project->entries.size() && project->entries[*place->entry].id == entryID)
                return &project->entries[*place->entry];
        }
    }
    const auto* project = this->project(projectID);
    return project ? entryIn(*project, entryID) : nullptr;
}

CalendarDay LibraryQueries::today() const
{
    return calendarDayFromDate(state_.now());
}

// The project ID and the file name are both checked before a path is built from them.
std::optional<std::filesystem::path> LibraryQueries::resolveAssetURL(
    const EntryImage& image, std::string_view projectID) const
{
    const auto& storage = state_.storage();
    if (!storage || !ProjectStorage::isProjectID(projectID) || !ProjectStorage::isAssetName(image.file))
        return std::nullopt;
    return storage->assetURL(projectID, image.file);
}

// A block without a picture file gives nothing. Picture names have their own check here, not the
// one used for entry images.
std::optional<std::filesystem::path> LibraryQueries::resolvePictureURL(
    const Block& block, std::string_view projectID) const
{
    const auto& storage = state_.storage();
    const auto file = block.pictureFile();
    if (!file || !storage || !ProjectStorage::isProjectID(projectID) || !isPictureAssetName(*file))
        return std::nullopt;
    return storage->assetURL(projectID, *file);
}

// Only the form of the project ID is checked; the project is not looked up in the library. The
// loader is built from the folder path.
std::optional<std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)>>
LibraryQueries::makeImageLoader(std::string_view projectID) const
{
    const auto& storage = state_.storage();
    if (!storage || !ProjectStorage::isProjectID(projectID))
        return std::nullopt;
    return assetFolderPictureLoader(storage->assetsFolder(projectID));
}

} // namespace vellory
