/*
 * Edits a section's lists of linked and dismissed entry identifiers, and moves sections within the
 * project tree. An identifier already in a list is not added again, so repeating a list edit
 * changes nothing more. A move makes its checks before it takes the section out, so a refused one
 * leaves the tree as it was.
 */
#include "model/StoreSectionEdits.h"

#include "model/ProjectTree.h"
#include "model/SectionTreeEdits.h"
#include "store/StoreError.h"

#include <algorithm>
#include <utility>

namespace vellory {

namespace {

void appendUnlessPresent(std::vector<std::string>& ids, std::string_view id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.emplace_back(id);
}

} // namespace

void linkSectionEdit(Section& section, std::string_view entryID)
{
    appendUnlessPresent(section.entryIDs, entryID);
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

void moveSectionEdit(Project& project, std::string_view sectionID,
    const std::optional<std::string>& newParentID, std::optional<std::int64_t> index)
{
    const auto moving = findSection(project, sectionID);
    if (!moving)
        throw StoreError::notFound("section " + std::string(sectionID));
    if (newParentID) {
        // The subtree counts too: a new parent inside it would be taken out together with the
        // section.
        if (*newParentID == sectionID || containsSection(*moving, *newParentID))
            throw StoreError::invalidMove("a section cannot go inside itself");
        if (!findSection(project, *newParentID))
            throw StoreError::notFound("section " + *newParentID);
    }
    // Taking the section out shifts its later siblings up by one. With A B C D, moving A to index
    // 2 gives 1, and inserting there into B C D makes B A C D.
    if (index && parentID(project, sectionID) == newParentID) {
        const auto current = siblingIndex(project, sectionID);
        if (current && *current < *index)
            --*index;
    }
    auto section = removeSectionInTree(project.sections, sectionID);
    insertSection(project, std::move(*section), newParentID, index);
}

} // namespace vellory
