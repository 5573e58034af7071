#pragma once

#include "model/Block.h"
#include "model/BlockPosition.h"
#include "model/CowList.h"
#include "model/Project.h"
#include "model/Section.h"
#include "model/TreePath.h"

#include <optional>
#include <string_view>
#include <type_traits>

// Edits deep inside the section tree, made in place on a working copy of a project.
//
// An edit reaches its section by a path of indexes found with a read-only walk (tree order, first
// match), and only the lists on that path are made the copy's own: every other section, and the
// blocks of the target's ancestors, keep sharing storage with the project the copy was taken from.
// Then the store's comparison of old and new answers at once for everything the edit did not touch.
//
// An edit returning nothing gives whether the target was found; an edit returning a value gives
// that value, absent when the target was not found. An edit that throws stops the walk and its
// error reaches the caller unchanged.
namespace vellory {

// The path of a position, when its section is in the tree and the index inside its blocks.
std::optional<BlockPath> blockPathAt(const CowList<Section>& sections, const BlockPosition& position);

template<class Edit>
auto editAt(CowList<Section>& sections, const std::optional<SectionPath>& path, Edit&& edit)
{
    using Result = std::invoke_result_t<Edit&, Section&>;
    if constexpr (std::is_void_v<Result>) {
        if (!path)
            return false;
        edit(sectionAtPath(sections, *path));
        return true;
    } else {
        if (!path)
            return std::optional<Result> {};
        return std::optional<Result>(edit(sectionAtPath(sections, *path)));
    }
}

template<class Edit>
auto editAt(CowList<Section>& sections, const std::optional<BlockPath>& path, Edit&& edit)
{
    using Result = std::invoke_result_t<Edit&, Block&>;
    if constexpr (std::is_void_v<Result>) {
        if (!path)
            return false;
        edit(sectionAtPath(sections, path->section).blocks[path->index]);
        return true;
    } else {
        if (!path)
            return std::optional<Result> {};
        return std::optional<Result>(edit(sectionAtPath(sections, path->section).blocks[path->index]));
    }
}

// Runs the edit on the first section in tree order with the identifier.
template<class Edit>
auto modifySectionInTree(CowList<Section>& sections, std::string_view sectionID, Edit&& edit)
{
    return editAt(sections, sectionPathInTree(sections, sectionID), edit);
}

template<class Edit> auto modifySection(Project& project, std::string_view sectionID, Edit&& edit)
{
    return modifySectionInTree(project.sections, sectionID, edit);
}

// Runs the edit on the block at the position. An index outside the section's blocks never comes
// from a correct caller; it is reported as not found rather than trusted.
template<class Edit>
auto modifyBlockInTree(CowList<Section>& sections, const BlockPosition& position, Edit&& edit)
{
    return editAt(sections, blockPathAt(sections, position), edit);
}

// Runs the edit on the first block in tree order with the identifier.
template<class Edit> auto modifyBlock(Project& project, std::string_view blockID, Edit&& edit)
{
    return editAt(project.sections, blockPathInTree(project.sections, blockID), edit);
}

} // namespace vellory
