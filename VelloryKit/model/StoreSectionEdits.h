#pragma once

#include "model/Project.h"
#include "model/Section.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the store's section operations mean, as edits of one section or one project.
namespace vellory {

// Links a story-bible entry to the section, and forgets that the author had declined to.
void linkSectionEdit(Section& section, std::string_view entryID);
// Links as above, or unlinks; unlinking leaves the declined list alone.
void entryLinkEdit(Section& section, bool linked, std::string_view entryID);
// Declines (or restores) the suggestion to link an entry; the linked list is never touched.
void dismissLinkEdit(Section& section, bool dismissed, std::string_view entryID);

// "Move Section": moves the section with its subtree under a new parent (the top level when none is
// given) at an index, or at the end. The index counts positions before the move, so among the same
// siblings a section moved down lands where the caller pointed.
void moveSectionEdit(Project& project, std::string_view sectionID,
    const std::optional<std::string>& newParentID, std::optional<std::int64_t> index);

} // namespace vellory
