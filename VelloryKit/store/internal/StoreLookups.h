#pragma once

#include "model/BlockPosition.h"
#include "model/ProjectTree.h"
#include "store/LibraryStore.h"
#include "store/StoreChange.h"
#include "store/StoreError.h"

#include <string>
#include <string_view>

namespace vellory {

// The project that holds the object; an ID that no project holds is refused with the bare ID,
// before any other check of the operation.
inline std::string owningProjectID(const LibraryStore& store, std::string_view objectID)
{
    auto projectID = store.findOwningProjectID(objectID);
    if (!projectID)
        throw StoreError::notFound(std::string(objectID));
    return std::move(*projectID);
}

// The store's current copy of the project, for checks made before the engine runs.
inline const Project& currentProject(const LibraryStore& store, std::string_view projectID)
{
    for (const auto& project : store.projects()) {
        if (project.id == projectID)
            return project;
    }
    throw StoreError::notFound("project " + std::string(projectID));
}

// The block in the project's tree; a block that is not there is refused with its kind and ID.
inline BlockLocation locateBlock(const Project& project, std::string_view blockID)
{
    auto location = locateBlockInTree(project.sections, blockID);
    if (!location)
        throw StoreError::notFound("block " + std::string(blockID));
    return std::move(*location);
}

// Where a change to the block happens, for the notice: a view redraws that row alone. Only the
// block's ID when the block is not (or no longer) in the project.
inline ChangeScope blockScope(const Project& project, std::string_view blockID)
{
    auto location = locateBlockInTree(project.sections, blockID);
    return {location ? std::optional(location->section.id) : std::nullopt, std::string(blockID)};
}

inline ChangeScope sectionScope(std::string_view sectionID)
{
    return {std::string(sectionID), std::nullopt};
}

// For a change to several blocks of the section that holds the block (a split, a join, a new
// block beside it): the view redraws that section. Empty when the block is not in the project.
inline ChangeScope holdingSectionScope(const Project& project, std::string_view blockID)
{
    auto location = locateBlockInTree(project.sections, blockID);
    return location ? sectionScope(location->section.id) : ChangeScope {};
}

inline BlockPosition positionOf(const BlockLocation& location)
{
    return {location.section.id, location.index};
}

inline const Block& blockAt(const BlockLocation& location)
{
    return location.section.blocks[static_cast<std::size_t>(location.index)];
}

} // namespace vellory
