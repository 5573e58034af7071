/*
 * Creates, changes, moves and deletes the sections of a project's tree, and keeps new and moved
 * ones within Section::maximumDepth. The public methods wrap their change in mutate, while those
 * ending in Edit work directly on the Project they are handed. Deleting reaches beyond the tree:
 * plot beats that point at a removed section lose the link, and a focus inside the removed part is
 * cleared.
 */
#include "model/IDGen.h"
#include "model/ProjectTree.h"
#include "model/SectionTreeEdits.h"
#include "model/StoreSectionEdits.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "store/internal/StoreLookups.h"

#include <algorithm>
#include <set>
#include <utility>

namespace vellory {

namespace {

// The kind for a first child, when there is no sibling to copy. The project's kind matters in two
// cases: a part holds stories in a short story project and chapters elsewhere, and a chapter holds
// sections in nonfiction and scenes elsewhere.
SectionKind childKind(SectionKind parent, ProjectKind projectKind)
{
    switch (parent) {
    case SectionKind::part:
        return projectKind == ProjectKind::shortStories ? SectionKind::story : SectionKind::chapter;
    case SectionKind::chapter:
        return projectKind == ProjectKind::nonfiction ? SectionKind::section : SectionKind::scene;
    case SectionKind::story:
    case SectionKind::article:
        return SectionKind::scene;
    case SectionKind::scene:
    case SectionKind::page:
    case SectionKind::spread:
    case SectionKind::section:
        return SectionKind::section;
    }
    // Reached only by a value outside the listed kinds. With no default label in the switch, a
    // compiler can warn when a new kind is not handled.
    return SectionKind::section;
}

// Levels of sections from this list down: 1 for sections without children.
int treeHeight(const CowList<Section>& sections)
{
    // An empty list gives 0, which ends the recursion. A list with one section that has one
    // childless child gives 1 + 1 = 2.
    int height = 0;
    for (const auto& section : sections)
        height = std::max(height, 1 + treeHeight(section.children));
    return height;
}

// The level of the section in the tree: 1 at the top.
int levelOf(const Project& project, std::string_view sectionID)
{
    int level = 1;
    // Climbs from parent to parent until there is none: a section with two ancestors is at level
    // 3. An ID without a parent counts as level 1, so this does not show that the section exists.
    for (auto parent = parentID(project, sectionID); parent; parent = parentID(project, *parent))
        ++level;
    return level;
}

// Height counts the section itself plus the levels below it. Under a parent at level 2, a section
// with one level of children reaches 2 + 2 = 4; at the top the parent's level is 0.
void requireDepthWithinLimit(const Project& project, const std::optional<std::string>& parentID, int height)
{
    const int parentLevel = parentID ? levelOf(project, *parentID) : 0;
    if (parentLevel + height > Section::maximumDepth) {
        throw StoreError::invalidMove(
            "sections cannot be nested more than " + std::to_string(Section::maximumDepth) + " levels deep");
    }
}

std::string missingSection(std::string_view sectionID)
{
    return "section " + std::string(sectionID);
}

} // namespace

// Takes after the nearest neighbour: the parent's last child, else the kind that suits the parent,
// else the last section at the top, else the project's default. An unknown parent falls through to
// the top-level rules; createSection refuses it afterwards.
SectionKind LibraryStore::chooseNewSectionKind(
    const Project& project, const std::optional<std::string>& parentID)
{
    if (parentID) {
        if (auto parent = findSectionInTree(project.sections, *parentID)) {
            if (!parent->children.empty())
                return parent->children.back().kind;
            return childKind(parent->kind, project.kind);
        }
    }
    if (!project.sections.empty())
        return project.sections.back().kind;
    return topLevelSectionKind(project.kind);
}

Section LibraryStore::createSection(std::string_view projectID, const std::optional<std::string>& parentID,
    std::optional<std::int64_t> index, NewSection newSection)
{
    return mutate(projectID, "New Section", [&](Project& project) {
        Section section;
        section.id = IDGen::make("sec");
        section.title = std::move(newSection.title);
        section.kind = newSection.kind.value_or(chooseNewSectionKind(project, parentID));
        section.status = newSection.status;
        section.synopsis = std::move(newSection.synopsis);
        section.blocks = std::move(newSection.blocks);
        // Has to come before the depth test, because levelOf gives a level even for a section
        // without a parent and so cannot stand in for this check.
        if (parentID && !findSectionInTree(project.sections, *parentID))
            throw StoreError::notFound(missingSection(*parentID));
        // Equality is refused as well: under a parent already at the maximum, the new section
        // would be one level too deep.
        if (parentID && levelOf(project, *parentID) >= Section::maximumDepth)
            throw StoreError::invalidArgument("Sections cannot be nested more than "
                + std::to_string(Section::maximumDepth) + " levels deep; add this one higher up.");
        insertSection(project, section, parentID, index);
        return section;
    });
}

void LibraryStore::updateSection(std::string_view sectionID, SectionUpdate update, bool undoable)
{
    const auto projectID = owningProjectID(*this, sectionID);
    mutate(
        projectID, undoable ? std::optional<std::string>("Edit Section") : std::nullopt,
        [&](Project& project) {
            if (!updateSectionInTree(project.sections, sectionID, std::move(update)))
                throw StoreError::notFound(missingSection(sectionID));
        },
        sectionScope(sectionID));
}

// Below 1 means no target, as for the project's own: 0 clears the section's target instead of
// storing it.
void LibraryStore::sectionWordTargetEdit(
    Project& project, std::string_view sectionID, std::optional<std::int64_t> target)
{
    if (target && *target < 1)
        target.reset();
    if (!setSectionWordTargetInTree(project.sections, sectionID, target))
        throw StoreError::notFound(missingSection(sectionID));
}

void LibraryStore::setSectionWordTarget(std::string_view sectionID, std::optional<std::int64_t> target)
{
    const auto projectID = owningProjectID(*this, sectionID);
    mutate(
        projectID, "Set Word Target",
        [&](Project& project) { sectionWordTargetEdit(project, sectionID, target); },
        sectionScope(sectionID));
}

void LibraryStore::setShowTitle(std::string_view sectionID, std::optional<bool> show)
{
    const auto projectID = owningProjectID(*this, sectionID);
    // An empty show is not equal to false, so clearing the setting goes by the same name as
    // turning the title on.
    mutate(
        projectID, show == false ? "Hide Title in Export" : "Print Title in Export",
        [&](Project& project) {
            if (!setShowTitleInTree(project.sections, sectionID, show))
                throw StoreError::notFound(missingSection(sectionID));
        },
        sectionScope(sectionID));
}

void LibraryStore::moveSectionEdit(Project& project, std::string_view sectionID,
    const std::optional<std::string>& newParentID, std::optional<std::int64_t> index)
{
    // The qualifier matters: without it the name would find this member function first, and the
    // call would recurse instead of reaching the free function that does the move.
    vellory::moveSectionEdit(project, sectionID, newParentID, index);
    // Checked on the moved tree: the parent's level may have changed with the move only when it
    // lay inside the moving section, which the edit has already refused.
    const auto moved = findSectionInTree(project.sections, sectionID);
    // The 1 is the moved section itself. One with a single level of scenes has height 2, and that
    // is added to the new parent's level.
    requireDepthWithinLimit(project, newParentID, 1 + treeHeight(moved->children));
}

void LibraryStore::moveSection(std::string_view sectionID, const std::optional<std::string>& newParentID,
    std::optional<std::int64_t> index)
{
    const auto projectID = owningProjectID(*this, sectionID);
    mutate(projectID, "Move Section",
        [&](Project& project) { moveSectionEdit(project, sectionID, newParentID, index); });
}

// Removes the section with everything below it and returns it whole. Beats stay in their entries
// and lose only the link to a removed section.
Section LibraryStore::deleteSectionEdit(Project& project, std::string_view sectionID)
{
    auto removed = removeSectionInTree(project.sections, sectionID);
    if (!removed)
        throw StoreError::notFound(missingSection(sectionID));
    std::vector<FlatSection> outline;
    // Wrapped in a list of one, so that flattening yields the removed section itself along with
    // its descendants.
    flattenSections(CowList<Section> {*removed}, 0, std::nullopt, outline);
    std::set<std::string, std::less<>> removedIDs;
    for (const auto& row : outline)
        removedIDs.insert(row.section.id);
    for (std::size_t i = 0; i < project.entries.size(); ++i) {
        // The first pass only reads, through const access. Entries without a link to the removed
        // part are skipped and never opened for writing.
        const auto& beats = std::as_const(project.entries)[i].beats;
        const bool linked = std::any_of(beats.begin(), beats.end(),
            [&](const PlotBeat& beat) { return beat.sectionID && removedIDs.contains(*beat.sectionID); });
        if (!linked)
            continue;
        for (auto& beat : project.entries[i].beats) {
            if (beat.sectionID && removedIDs.contains(*beat.sectionID))
                beat.sectionID.reset();
        }
    }
    return std::move(*removed);
}

Section LibraryStore::deleteSection(std::string_view sectionID)
{
    const auto projectID = owningProjectID(*this, sectionID);
    // Tested before the backup, since the edit's own test would fail only after a backup had been
    // made for nothing.
    if (!findSectionInTree(currentProject(*this, projectID).sections, sectionID))
        throw StoreError::notFound(missingSection(sectionID));
    backUpProject(projectID);
    // If the edit throws, the focus is left alone. The returned section still has its children,
    // which the focus test needs to recognize a focus deeper down.
    auto removed = mutate(
        projectID, "Delete Section", [&](Project& project) { return deleteSectionEdit(project, sectionID); });
    // A focus anywhere inside the removed subtree would point at nothing.
    if (focusedSectionID_
        && (*focusedSectionID_ == removed.id || containsSection(removed, *focusedSectionID_)))
        setFocusedSectionID(std::nullopt);
    return removed;
}

} // namespace vellory
