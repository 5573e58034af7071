/*
 * Carries out edits of a project's section tree: adding, changing, moving and removing sections.
 * Each operation finds its project, then passes a lambda to ProjectEdit::run, which hands it the
 * project to change. Edits of one section's own fields go through editSection and pass a scope
 * naming that section, whereas create, move and remove pass none. Tree helpers do the actual work,
 * and outcomes that are not a success become errors through requireDone or a thrown StoreError.
 */
#include "store/SectionOperations.h"

#include "model/records/IDGen.h"
#include "model/tree/ProjectTree.h"
#include "model/tree/SectionTreeEdits.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "store/internal/StoreLookups.h"

#include <algorithm>
#include <set>
#include <utility>

namespace vellory {

namespace {

// The project kind matters only for parts and chapters: a part holds stories in a short story
// collection and chapters elsewhere, and a chapter holds sections in nonfiction and scenes
// elsewhere. The other kinds give the same answer in every project.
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
    return SectionKind::section;
}

std::string missingSection(std::string_view sectionID)
{
    return "section " + std::string(sectionID);
}

// Runs an edit of one section's own fields, the section found by its identifier, as one change of
// its project.
template<class Edit>
void editSection(
    LibraryStore& store, std::string_view sectionID, std::optional<std::string> actionName, Edit edit)
{
    // The lookup by identifier happens before the edit starts, and the path it yields is the one
    // the edit uses inside the lambda.
    const auto target = sectionTarget(store, sectionID);
    ProjectEdit::run(
        store, target.projectID, std::move(actionName),
        [&](Project& project) {
            requireDone(edit(project.sections, requirePath(target, sectionID)), missingSection(sectionID));
        },
        sectionScope(sectionID));
}

// Plot beats that named a removed section, or one inside it, name no section any more.
void unlinkBeatsFrom(Project& project, const Section& removed)
{
    std::vector<FlatSection> outline;
    // Flattening the removed section as a one-item list puts the section itself and all its
    // descendants in the outline, so a beat linked to a nested scene is cleared too.
    flattenSections(CowList<Section> {removed}, 0, std::nullopt, outline);
    std::set<std::string, std::less<>> removedIDs;
    for (const auto& row : outline)
        removedIDs.insert(row.section.id);
    // The link is tested for presence first, since a beat may name no section.
    const auto unlinks
        = [&](const PlotBeat& beat) { return beat.sectionID && removedIDs.contains(*beat.sectionID); };
    for (std::size_t i = 0; i < project.entries.size(); ++i) {
        // Beats are read through const access first, and an entry is opened for writing only when
        // one of its beats needs clearing, so the other entries stay untouched.
        const auto& beats = std::as_const(project.entries)[i].beats;
        if (std::none_of(beats.begin(), beats.end(), unlinks))
            continue;
        for (auto& beat : project.entries[i].beats) {
            if (unlinks(beat))
                beat.sectionID.reset();
        }
    }
}

} // namespace

SectionKind SectionOperations::chooseNewKind(
    const Project& project, const std::optional<std::string>& parentID)
{
    if (parentID) {
        // An unknown parent ID is no error here: the choice falls through to the top-level rules.
        if (auto parent = findSectionInTree(project.sections, *parentID)) {
            // A sibling outranks the table: if the last child of a chapter is a page, the new
            // section is a page too, even where childKind would say scene.
            if (!parent->children.empty())
                return parent->children.back().kind;
            return childKind(parent->kind, project.kind);
        }
    }
    if (!project.sections.empty())
        return project.sections.back().kind;
    return topLevelSectionKind(project.kind);
}

Section SectionOperations::create(std::string_view projectID, const std::optional<std::string>& parentID,
    std::optional<std::int64_t> index, NewSection newSection)
{
    return ProjectEdit::run(store_, projectID, "New Section", [&](Project& project) {
        Section section;
        section.id = IDGen::make("sec");
        section.title = std::move(newSection.title);
        // A kind in the request wins in the end, but value_or evaluates its argument regardless,
        // so chooseNewKind runs each time, and before the parent has been checked. It must
        // therefore cope with an ID that matches nothing.
        section.kind = newSection.kind.value_or(chooseNewKind(project, parentID));
        section.status = newSection.status;
        section.synopsis = std::move(newSection.synopsis);
        section.blocks = std::move(newSection.blocks);
        std::optional<SectionPath> parent;
        if (parentID)
            parent = requireSectionPath(project, *parentID, missingSection(*parentID));
        // The parent's path is as long as the parent is deep.
        if (parent && parent->size() >= static_cast<std::size_t>(Section::maximumDepth))
            throw StoreError::invalidArgument("Sections cannot be nested more than "
                + std::to_string(Section::maximumDepth) + " levels deep; add this one higher up.");
        // The section is passed on without being moved from, because the caller gets it back with
        // its new identifier.
        insertSectionAt(project.sections, parent, index, section);
        return section;
    });
}

void SectionOperations::update(std::string_view sectionID, SectionUpdate update, bool undoable)
{
    // Without undo the edit runs with no action name.
    editSection(store_, sectionID, undoable ? std::optional<std::string>("Edit Section") : std::nullopt,
        [&](CowList<Section>& sections, const SectionPath& path) {
            return updateSectionAt(sections, path, std::move(update));
        });
}

void SectionOperations::setWordTarget(std::string_view sectionID, std::optional<std::int64_t> target)
{
    editSection(
        store_, sectionID, "Set Word Target", [&](CowList<Section>& sections, const SectionPath& path) {
            return setSectionWordTargetAt(sections, path, keptWordTarget(target));
        });
}

void SectionOperations::setShowTitle(std::string_view sectionID, std::optional<bool> show)
{
    // Comparing the optional with false is true only for an explicit false, so both true and an
    // absent value take the "Print Title in Export" name.
    editSection(store_, sectionID, show == false ? "Hide Title in Export" : "Print Title in Export",
        [&](CowList<Section>& sections, const SectionPath& path) {
            return setShowTitleAt(sections, path, show);
        });
}

void SectionOperations::setLayout(std::string_view sectionID, std::optional<SectionLayout> layout)
{
    editSection(store_, sectionID, "Change Layout", [&](CowList<Section>& sections, const SectionPath& path) {
        return setSectionLayoutAt(sections, path, layout);
    });
}

void SectionOperations::move(std::string_view sectionID, const std::optional<std::string>& newParentID,
    std::optional<std::int64_t> index)
{
    const auto target = sectionTarget(store_, sectionID);
    ProjectEdit::run(store_, target.projectID, "Move Section", [&](Project& project) {
        const auto& moving = requirePath(target, sectionID);
        std::optional<SectionPath> parent;
        if (newParentID) {
            // A section named as its own parent is refused before any lookup of the parent. Other
            // refusals, such as for depth, come from the outcome of moveSectionAt.
            if (*newParentID == sectionID)
                requireDone(EditOutcome::intoItself, {});
            parent = requireSectionPath(project, *newParentID, missingSection(*newParentID));
        }
        requireDone(moveSectionAt(project.sections, moving, parent, index), missingSection(sectionID));
    });
}

Section SectionOperations::remove(std::string_view sectionID)
{
    const auto target = sectionTarget(store_, sectionID);
    // Called only for its check: an unknown section must fail here, before a backup is written for
    // a deletion that cannot happen.
    requirePath(target, sectionID);
    // A deletion that will be refused writes no backup: pruning would take an older one.
    ProjectEdit::check(store_, target.projectID);
    store_.backUpProject(target.projectID);
    auto removed = ProjectEdit::run(store_, target.projectID, "Delete Section", [&](Project& project) {
        // The path is worked out afresh from the project being edited, and if it or the removal
        // yields nothing, the throw leaves the lambda before any beat is touched.
        const auto path = removalPathInTree(project.sections, sectionID);
        auto section = path ? removeSectionAt(project.sections, *path) : std::nullopt;
        if (!section)
            throw StoreError::notFound(missingSection(sectionID));
        // The links are cleared inside the same edit as the removal, so both belong to one change.
        // It needs the removed subtree, which is no longer in the project, and so must come before
        // the section is moved out.
        unlinkBeatsFrom(project, *section);
        return std::move(*section);
    });
    return removed;
}

} // namespace vellory
