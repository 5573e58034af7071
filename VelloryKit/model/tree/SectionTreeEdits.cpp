/*
 * Changes sections and the shape of their tree in place. Edits of one section go through
 * editSectionAt, which finds the section by its path and whose outcome is passed on to the caller.
 * Edits that sweep the tree go through editEverySectionWhere, which leaves untouched lists shared
 * with other copies. A move is checked in full first, then done as a removal followed by an
 * insertion, with index and destination path corrected in between because both were given for the
 * tree as it stood before the removal.
 */
#include "model/tree/SectionTreeEdits.h"

#include "model/tree/SectionWalker.h"

#include <algorithm>
#include <utility>

namespace vellory {

namespace {

// Keeps the list free of duplicates and in the order the identifiers were first added.
void appendUnlessPresent(std::vector<std::string>& ids, std::string_view id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.emplace_back(id);
}

// Levels of sections from this list down: 1 for sections without children.
int treeHeight(const CowList<Section>& sections)
{
    // An empty list has height 0, which ends the recursion and lets a section without children
    // count as 1.
    int height = 0;
    for (const auto& section : sections)
        height = std::max(height, 1 + treeHeight(section.children));
    return height;
}

// Runs the edit on every section, at any depth, that passes the test. Only the lists on the way to
// a section that changes become this copy's own.
template<class Test, class Edit>
void editEverySectionWhere(CowList<Section>& sections, const Test& test, const Edit& edit)
{
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // Read through a const view, because indexing the changeable list would give it storage of
        // its own even when nothing changes.
        const auto& section = std::as_const(sections)[i];
        const bool passes = test(section);
        if (!passes && section.children.empty())
            continue;
        // The recursion works on a copy of the child list that still shares its storage. If
        // something below changes, the copy gets storage of its own, and that is how the check
        // further down notices a change without comparing sections.
        auto children = section.children;
        editEverySectionWhere(children, test, edit);
        if (!passes && children.sharesStorageWith(section.children))
            continue;
        // From here on the section is reached through this reference; the const one above may
        // still refer to the old shared storage.
        auto& changed = sections[i];
        if (passes)
            edit(changed);
        // Put back after the edit, so whatever the edit did to the section's children would be
        // overwritten. An edit passed in here must leave the children alone.
        changed.children = std::move(children);
    }
}

bool mentions(const std::vector<std::string>& ids, std::string_view id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

void linkSectionEdit(Section& section, std::string_view entryID)
{
    appendUnlessPresent(section.entryIDs, entryID);
    // Linking clears the dismissal, while dismissing does not unlink, so an entry dismissed while
    // linked stands in both lists until one of them is changed.
    std::erase(section.dismissedEntryIDs, entryID);
}

void entryLinkEdit(Section& section, bool linked, std::string_view entryID)
{
    if (linked)
        linkSectionEdit(section, entryID);
    else
        std::erase(section.entryIDs, entryID);
}

void dismissLinkEdit(Section& section, bool dismissed, std::string_view entryID)
{
    if (dismissed)
        appendUnlessPresent(section.dismissedEntryIDs, entryID);
    else
        std::erase(section.dismissedEntryIDs, entryID);
}

EditOutcome updateSectionAt(CowList<Section>& sections, const SectionPath& path, SectionUpdate update)
{
    return editSectionAt(sections, path, [&](Section& section) {
        if (update.title)
            section.title = std::move(*update.title);
        if (update.kind)
            section.kind = *update.kind;
        if (update.status)
            section.status = *update.status;
        if (update.synopsis)
            section.synopsis = std::move(*update.synopsis);
        if (update.notes)
            section.notes = std::move(*update.notes);
    });
}

EditOutcome setSectionWordTargetAt(
    CowList<Section>& sections, const SectionPath& path, std::optional<std::int64_t> wordTarget)
{
    return editSectionAt(sections, path, [&](Section& section) { section.wordTarget = wordTarget; });
}

EditOutcome setShowTitleAt(CowList<Section>& sections, const SectionPath& path, std::optional<bool> showTitle)
{
    return editSectionAt(sections, path, [&](Section& section) {
        // The default is that of the section's present kind. An absent switch never equals a plain
        // true or false, so it takes the other branch, where storing it clears the switch as well.
        if (showTitle == showsTitleByDefault(section.kind))
            section.showTitle.reset();
        else
            section.showTitle = showTitle;
    });
}

EditOutcome setSectionLayoutAt(
    CowList<Section>& sections, const SectionPath& path, std::optional<SectionLayout> layout)
{
    return editSectionAt(sections, path, [&](Section& section) { section.layout = std::move(layout); });
}

EditOutcome linkEntryAt(CowList<Section>& sections, const SectionPath& path, std::string_view entryID)
{
    return editSectionAt(sections, path, [&](Section& section) { linkSectionEdit(section, entryID); });
}

EditOutcome setEntryLinkedAt(
    CowList<Section>& sections, const SectionPath& path, bool linked, std::string_view entryID)
{
    return editSectionAt(sections, path, [&](Section& section) { entryLinkEdit(section, linked, entryID); });
}

EditOutcome setLinkDismissedAt(
    CowList<Section>& sections, const SectionPath& path, bool dismissed, std::string_view entryID)
{
    return editSectionAt(
        sections, path, [&](Section& section) { dismissLinkEdit(section, dismissed, entryID); });
}

void removeEntryReferences(CowList<Section>& sections, std::string_view entryID)
{
    editEverySectionWhere(
        sections,
        [&](const Section& section) {
            // Sections that do not mention the entry fail the test, so they are not copied just to
            // erase nothing.
            return mentions(section.entryIDs, entryID) || mentions(section.dismissedEntryIDs, entryID);
        },
        [&](Section& section) {
            std::erase(section.entryIDs, entryID);
            std::erase(section.dismissedEntryIDs, entryID);
        });
}

void clearSectionLayouts(CowList<Section>& sections, SectionKind kind)
{
    // Asking for a layout as well as the kind keeps sections that have none to drop out of the
    // edit, and their lists shared.
    editEverySectionWhere(
        sections, [&](const Section& section) { return section.kind == kind && section.layout; },
        [](Section& section) { section.layout.reset(); });
}

void insertSection(CowList<Section>& sections, std::optional<std::int64_t> index, Section section)
{
    // An index equal to the size appends too: with three sections, 0 to 2 insert before an
    // existing section and 3 goes to the end.
    if (index && *index >= 0 && static_cast<std::uint64_t>(*index) < sections.size())
        sections.insert(static_cast<std::size_t>(*index), std::move(section));
    else
        sections.push_back(std::move(section));
}

EditOutcome insertSectionAt(CowList<Section>& sections, const std::optional<SectionPath>& parent,
    std::optional<std::int64_t> index, Section section)
{
    if (!parent) {
        insertSection(sections, index, std::move(section));
        return EditOutcome::done;
    }
    return editSectionAt(
        sections, *parent, [&](Section& found) { insertSection(found.children, index, std::move(section)); });
}

std::optional<SectionPath> removalPathInTree(const CowList<Section>& sections, std::string_view sectionID)
{
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sections[i].id == sectionID)
            return SectionPath {i};
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (auto path = removalPathInTree(sections[i].children, sectionID)) {
            // The path is built from the inside out: a match at {1} among the children of section
            // 2 becomes {2, 1} on the way back.
            path->insert(path->begin(), i);
            return path;
        }
    }
    return std::nullopt;
}

std::optional<Section> removeSectionAt(CowList<Section>& sections, const SectionPath& path)
{
    // Checked first, since the steps below take the last index and follow the path without further
    // tests.
    if (!sectionAtPathIfAny(sections, path))
        return std::nullopt;
    const auto index = path.back();
    const SectionPath parent(path.begin(), path.end() - 1);
    auto& list = parent.empty() ? sections : sectionAtPath(sections, parent).children;
    // Moving out leaves an emptied section in the slot, so the slot must be erased right after.
    auto removed = std::move(list[index]);
    list.erase(index);
    return removed;
}

EditOutcome moveSectionAt(CowList<Section>& sections, const SectionPath& moving,
    const std::optional<SectionPath>& newParent, std::optional<std::int64_t> index)
{
    const auto* section = sectionAtPathIfAny(sections, moving);
    // Every refusal is decided before the tree is touched, so a refused move leaves it as it was.
    if (!section || (newParent && !sectionAtPathIfAny(sections, *newParent)))
        return EditOutcome::notFound;
    // A section's descendants have paths that begin with its own path. Moving {1} under {1, 0} is
    // refused, and so is {1} under {1}, as equal paths pass this test too.
    if (newParent && newParent->size() >= moving.size()
        && std::equal(moving.begin(), moving.end(), newParent->begin()))
        return EditOutcome::intoItself;
    const auto parentLevel = static_cast<int>(newParent ? newParent->size() : 0);
    // A path's length is the level of its section. Under a parent at {0, 2}, level 2, the section
    // lands on level 3, and one level of children below it reaches 4; that sum may equal the
    // maximum but not exceed it.
    if (parentLevel + 1 + treeHeight(section->children) > Section::maximumDepth)
        return EditOutcome::tooDeep;

    const SectionPath oldParent(moving.begin(), moving.end() - 1);
    // Needed within one list only, where the removal shifts later positions. In A B C D, moving B
    // from 1 to index 3 becomes index 2 once B is out, giving A C B D: B stands before D, as
    // asked.
    if (index && newParent.value_or(SectionPath {}) == oldParent
        && static_cast<std::int64_t>(moving.back()) < *index)
        --*index;
    // Taking the section out moves its later siblings, and everything under them, up by one.
    auto destination = newParent;
    const auto depth = oldParent.size();
    // Applies when the destination runs through a later sibling of the moved section. With {0, 1}
    // moving under {0, 3, 2}, the parent becomes {0, 2, 2}; left as it was, the path would lead to
    // another section or nowhere. An equal index cannot occur here, as that was refused as a move
    // into itself.
    if (destination && destination->size() > depth
        && std::equal(oldParent.begin(), oldParent.end(), destination->begin())
        && (*destination)[depth] > moving.back())
        --(*destination)[depth];
    // Holds a section for certain, because the path was checked above. The pointer taken at the
    // start must not be used after this step.
    auto removed = removeSectionAt(sections, moving);
    return insertSectionAt(sections, destination, index, std::move(*removed));
}

} // namespace vellory
