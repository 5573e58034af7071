#pragma once

#include "model/CowList.h"
#include "model/ManuscriptKinds.h"
#include "model/Project.h"
#include "model/Section.h"
#include "model/SectionLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// In-place edits of sections deep in the tree: their fields, their story-bible links and the shape
// of the tree. Each finds its section with the section walker and reports whether it found it; the
// store turns "not found" into its own error.
namespace vellory {

// The fields "Edit Section" may change; absent ones stay as they are (an empty title is a title).
struct SectionUpdate {
    std::optional<std::string> title {};
    std::optional<SectionKind> kind {};
    std::optional<SectionStatus> status {};
    std::optional<std::string> synopsis {};
    std::optional<std::string> notes {};
};

bool updateSectionInTree(CowList<Section>& sections, std::string_view sectionID, SectionUpdate update);
// Absent removes the target.
bool setSectionWordTargetInTree(
    CowList<Section>& sections, std::string_view sectionID, std::optional<std::int64_t> wordTarget);
// Stores the switch only where it departs from the kind's default, so that a later change of kind
// brings the new kind's default with it.
bool setShowTitleInTree(
    CowList<Section>& sections, std::string_view sectionID, std::optional<bool> showTitle);
// Absent lets the page setup's layout for the kind apply again.
bool setSectionLayoutInTree(
    CowList<Section>& sections, std::string_view sectionID, std::optional<SectionLayout> layout);

bool linkEntryInTree(CowList<Section>& sections, std::string_view sectionID, std::string_view entryID);
bool setEntryLinkedInTree(
    CowList<Section>& sections, std::string_view sectionID, bool linked, std::string_view entryID);
bool setLinkDismissedInTree(
    CowList<Section>& sections, std::string_view sectionID, bool dismissed, std::string_view entryID);
// Drops every mention of a deleted entry from the section's linked and declined lists.
bool removeEntryReferencesInTree(
    CowList<Section>& sections, std::string_view sectionID, std::string_view entryID);

// Inserts into this one list at the index; an absent, negative or too large index appends.
void insertSection(CowList<Section>& sections, std::optional<std::int64_t> index, Section section);
// Inserts among the children of the parent, wherever it lies.
bool insertSectionInTree(CowList<Section>& sections, std::string_view parentID,
    std::optional<std::int64_t> index, Section section);
// Inserts at the top level, or under the parent when one is given (false when it is not in the tree).
bool insertSection(Project& project, Section section, const std::optional<std::string>& parentID,
    std::optional<std::int64_t> index);

// Removes the section with its blocks and subtree and gives it back. A whole list is searched
// before any of its subtrees.
std::optional<Section> removeSectionInTree(CowList<Section>& sections, std::string_view sectionID);
std::optional<Section> removeSection(Project& project, std::string_view sectionID);

} // namespace vellory
