/*
 * Changes single sections, and the lists that hold them, directly in the tree it is given. The
 * field and link edits pass a lambda to modifySectionInTree(), which runs it at most once, on the
 * section it finds, and returns whether there was one. Removal needs the list around the section
 * rather than the section itself, so it works out its own index path first. The overloads taking a
 * Project apply the same steps to its top-level list.
 */
#include "model/SectionTreeEdits.h"

#include "model/SectionWalker.h"
#include "model/StoreSectionEdits.h"

#include <algorithm>
#include <utility>

namespace vellory {

namespace {

// The path of the section to remove: the list itself first, then each subtree in order.
std::optional<SectionPath> removalPath(const CowList<Section>& sections, std::string_view sectionID)
{
    // This whole list is checked before going deeper. If the first section has a child X and the
    // second section is itself X, the result is {1}, not {0, 0}.
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sections[i].id == sectionID)
            return SectionPath {i};
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (auto path = removalPath(sections[i].children, sectionID)) {
            // The path found is relative to the children, so this level's index goes in front: a
            // match at {0} under section 2 becomes {2, 0}.
            path->insert(path->begin(), i);
            return path;
        }
    }
    return std::nullopt;
}

} // namespace

bool updateSectionInTree(CowList<Section>& sections, std::string_view sectionID, SectionUpdate update)
{
    // The strings can be moved out of `update` because the edit runs at most once and `update` is
    // this function's own copy.
    return modifySectionInTree(sections, sectionID, [&](Section& section) {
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

bool setSectionWordTargetInTree(
    CowList<Section>& sections, std::string_view sectionID, std::optional<std::int64_t> wordTarget)
{
    return modifySectionInTree(
        sections, sectionID, [&](Section& section) { section.wordTarget = wordTarget; });
}

bool setShowTitleInTree(CowList<Section>& sections, std::string_view sectionID, std::optional<bool> showTitle)
{
    return modifySectionInTree(sections, sectionID, [&](Section& section) {
        // For a kind that shows its title by default, true clears the stored switch and false is
        // stored. An absent value never equals the default, so it takes the other branch, which
        // clears the switch as well.
        if (showTitle == showsTitleByDefault(section.kind))
            section.showTitle.reset();
        else
            section.showTitle = showTitle;
    });
}

bool setSectionLayoutInTree(
    CowList<Section>& sections, std::string_view sectionID, std::optional<SectionLayout> layout)
{
    return modifySectionInTree(
        sections, sectionID, [&](Section& section) { section.layout = std::move(layout); });
}

bool linkEntryInTree(CowList<Section>& sections, std::string_view sectionID, std::string_view entryID)
{
    return modifySectionInTree(
        sections, sectionID, [&](Section& section) { linkSectionEdit(section, entryID); });
}

bool setEntryLinkedInTree(
    CowList<Section>& sections, std::string_view sectionID, bool linked, std::string_view entryID)
{
    return modifySectionInTree(
        sections, sectionID, [&](Section& section) { entryLinkEdit(section, linked, entryID); });
}

bool setLinkDismissedInTree(
    CowList<Section>& sections, std::string_view sectionID, bool dismissed, std::string_view entryID)
{
    return modifySectionInTree(
        sections, sectionID, [&](Section& section) { dismissLinkEdit(section, dismissed, entryID); });
}

bool removeEntryReferencesInTree(
    CowList<Section>& sections, std::string_view sectionID, std::string_view entryID)
{
    // std::erase takes out repeated identifiers too and does nothing when there are none. The
    // result is true whenever the section exists, whether or not it mentioned the entry. Sections
    // below it are not touched.
    return modifySectionInTree(sections, sectionID, [&](Section& section) {
        std::erase(section.entryIDs, entryID);
        std::erase(section.dismissedEntryIDs, entryID);
    });
}

void insertSection(CowList<Section>& sections, std::optional<std::int64_t> index, Section section)
{
    // The sign is tested before the cast, so the comparison with the unsigned size sees the real
    // number. With three sections, index 2 inserts before the last one, and 3 falls through to the
    // append.
    if (index && *index >= 0 && static_cast<std::uint64_t>(*index) < sections.size())
        sections.insert(static_cast<std::size_t>(*index), std::move(section));
    else
        sections.push_back(std::move(section));
}

bool insertSectionInTree(
    CowList<Section>& sections, std::string_view parentID, std::optional<std::int64_t> index, Section section)
{
    // When the parent is not found the lambda never runs, and the section passed in is discarded
    // with the call.
    return modifySectionInTree(sections, parentID,
        [&](Section& parent) { insertSection(parent.children, index, std::move(section)); });
}

bool insertSection(Project& project, Section section, const std::optional<std::string>& parentID,
    std::optional<std::int64_t> index)
{
    if (!parentID) {
        insertSection(project.sections, index, std::move(section));
        return true;
    }
    return insertSectionInTree(project.sections, *parentID, index, std::move(section));
}

std::optional<Section> removeSectionInTree(CowList<Section>& sections, std::string_view sectionID)
{
    // The search only reads the tree, so a missing identifier leaves it unchanged.
    auto path = removalPath(sections, sectionID);
    if (!path)
        return std::nullopt;
    // The last index is the place within the list, and what remains is the path of the parent. {2,
    // 0} gives index 0 in the children of section 2; {2} leaves an empty path, which stands for
    // the top-level list.
    const auto index = path->back();
    path->pop_back();
    auto& list = path->empty() ? sections : sectionAtPath(sections, *path).children;
    // The section has to be moved out before its slot is erased, or its contents would go with the
    // slot.
    auto removed = std::move(list[index]);
    list.erase(index);
    return removed;
}

std::optional<Section> removeSection(Project& project, std::string_view sectionID)
{
    return removeSectionInTree(project.sections, sectionID);
}

} // namespace vellory
