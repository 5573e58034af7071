#pragma once

#include "model/records/CowList.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/Section.h"
#include "model/records/SectionLayout.h"
#include "model/tree/EditOutcome.h"
#include "model/tree/TreePath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the store's section operations mean, as edits of one section, made in place at a path
// (SectionWalker.h), and of the shape of the tree. None fails on its own: a path that leads
// nowhere is the outcome notFound, a move the tree cannot take is an outcome of its own, and the
// store words them.
namespace vellory {

// The fields "Edit Section" may change; absent ones stay as they are (an empty title is a title).
struct SectionUpdate {
    std::optional<std::string> title {};
    std::optional<SectionKind> kind {};
    std::optional<SectionStatus> status {};
    std::optional<std::string> synopsis {};
    std::optional<std::string> notes {};
};

// Links a story-bible entry to the section, and forgets that the author had declined to.
void linkSectionEdit(Section& section, std::string_view entryID);
// Links as above, or unlinks; unlinking leaves the declined list alone.
void entryLinkEdit(Section& section, bool linked, std::string_view entryID);
// Declines (or restores) the suggestion to link an entry; the linked list is never touched.
void dismissLinkEdit(Section& section, bool dismissed, std::string_view entryID);

EditOutcome updateSectionAt(CowList<Section>& sections, const SectionPath& path, SectionUpdate update);
// Absent removes the target.
EditOutcome setSectionWordTargetAt(
    CowList<Section>& sections, const SectionPath& path, std::optional<std::int64_t> wordTarget);
// Stores the switch only where it departs from the kind's default, so that a later change of kind
// brings the new kind's default with it.
EditOutcome setShowTitleAt(
    CowList<Section>& sections, const SectionPath& path, std::optional<bool> showTitle);
// Absent lets the page setup's layout for the kind apply again.
EditOutcome setSectionLayoutAt(
    CowList<Section>& sections, const SectionPath& path, std::optional<SectionLayout> layout);
EditOutcome linkEntryAt(CowList<Section>& sections, const SectionPath& path, std::string_view entryID);
EditOutcome setEntryLinkedAt(
    CowList<Section>& sections, const SectionPath& path, bool linked, std::string_view entryID);
EditOutcome setLinkDismissedAt(
    CowList<Section>& sections, const SectionPath& path, bool dismissed, std::string_view entryID);
// Drops every mention of a deleted entry from the linked and declined lists of every section.
void removeEntryReferences(CowList<Section>& sections, std::string_view entryID);
// Sections of the kind drop their own layouts, so the page setup's layout for the kind applies.
void clearSectionLayouts(CowList<Section>& sections, SectionKind kind);

// Inserts into this one list at the index; an absent, negative or too large index appends.
void insertSection(CowList<Section>& sections, std::optional<std::int64_t> index, Section section);
// Inserts among the children of the parent at the path, or at the top level without one.
EditOutcome insertSectionAt(CowList<Section>& sections, const std::optional<SectionPath>& parent,
    std::optional<std::int64_t> index, Section section);

// The path of the section to remove: unlike the other walks, a whole list is searched before any
// of its subtrees (with unique identifiers both orders find the same section).
std::optional<SectionPath> removalPathInTree(const CowList<Section>& sections, std::string_view sectionID);
// Removes the section with its blocks and subtree and gives it back.
std::optional<Section> removeSectionAt(CowList<Section>& sections, const SectionPath& path);

// "Move Section": moves the section with its subtree under a new parent (the top level when none
// is given) at an index, or at the end. The index counts positions before the move, so among the
// same siblings a section moved down lands where the caller pointed. Refused (intoItself) under
// itself or a descendant, and (tooDeep) where the subtree would nest deeper than
// Section::maximumDepth.
EditOutcome moveSectionAt(CowList<Section>& sections, const SectionPath& moving,
    const std::optional<SectionPath>& newParent, std::optional<std::int64_t> index);

} // namespace vellory
