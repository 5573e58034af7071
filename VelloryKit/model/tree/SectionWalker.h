#pragma once

#include "model/records/Block.h"
#include "model/records/CowList.h"
#include "model/records/Project.h"
#include "model/records/Section.h"
#include "model/tree/EditOutcome.h"
#include "model/tree/TreePath.h"

#include <optional>
#include <string_view>
#include <type_traits>

// Edits deep inside the section tree, made in place on a working copy of a project.
//
// An edit reaches its section or block by a path of indexes (found with a read-only walk, tree
// order, first match, or kept by the caller from an earlier look), and only the lists on that
// path are made the copy's own: every other section, and the blocks of the target's ancestors,
// keep sharing storage with the project the copy was taken from. Then the store's comparison of
// old and new answers at once for everything the edit did not touch.
//
// A path that leads nowhere changes nothing. An edit returning nothing gives whether it ran
// (done or notFound); an edit returning a value gives that value, absent when it did not run. An
// edit that throws stops and its error reaches the caller unchanged.
namespace vellory {

template<class Edit> auto editSectionAt(CowList<Section>& sections, const SectionPath& path, Edit&& edit)
{
    using Result = std::invoke_result_t<Edit&, Section&>;
    const bool found = sectionAtPathIfAny(sections, path) != nullptr;
    if constexpr (std::is_void_v<Result>) {
        if (!found)
            return EditOutcome::notFound;
        edit(sectionAtPath(sections, path));
        return EditOutcome::done;
    } else if constexpr (std::is_same_v<Result, EditOutcome>) {
        return found ? edit(sectionAtPath(sections, path)) : EditOutcome::notFound;
    } else {
        if (!found)
            return std::optional<Result> {};
        return std::optional<Result>(edit(sectionAtPath(sections, path)));
    }
}

template<class Edit> auto editBlockAt(CowList<Section>& sections, const BlockPath& path, Edit&& edit)
{
    using Result = std::invoke_result_t<Edit&, Block&>;
    const bool found = blockAtPathIfAny(sections, path) != nullptr;
    const auto run = [&] { return edit(sectionAtPath(sections, path.section).blocks[path.index]); };
    if constexpr (std::is_void_v<Result>) {
        if (!found)
            return EditOutcome::notFound;
        run();
        return EditOutcome::done;
    } else if constexpr (std::is_same_v<Result, EditOutcome>) {
        return found ? run() : EditOutcome::notFound;
    } else {
        if (!found)
            return std::optional<Result> {};
        return std::optional<Result>(run());
    }
}

// Runs the edit on the first section in tree order with the identifier, for edits of the views and
// tools' own: true (or the edit's result) when it was found.
template<class Edit>
auto modifySectionInTree(CowList<Section>& sections, std::string_view sectionID, Edit&& edit)
{
    const auto path = sectionPathInTree(sections, sectionID);
    using Result = std::invoke_result_t<Edit&, Section&>;
    if constexpr (std::is_void_v<Result>)
        return path && editSectionAt(sections, *path, edit) == EditOutcome::done;
    else
        return path ? editSectionAt(sections, *path, edit) : std::optional<Result> {};
}

template<class Edit> auto modifySection(Project& project, std::string_view sectionID, Edit&& edit)
{
    return modifySectionInTree(project.sections, sectionID, edit);
}

// Runs the edit on the first block in tree order with the identifier.
template<class Edit> auto modifyBlock(Project& project, std::string_view blockID, Edit&& edit)
{
    const auto path = blockPathInTree(project.sections, blockID);
    using Result = std::invoke_result_t<Edit&, Block&>;
    if constexpr (std::is_void_v<Result>)
        return path && editBlockAt(project.sections, *path, edit) == EditOutcome::done;
    else
        return path ? editBlockAt(project.sections, *path, edit) : std::optional<Result> {};
}

} // namespace vellory
