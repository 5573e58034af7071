#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/CowList.h"
#include "model/tree/FlatSection.h"
#include "model/records/Project.h"
#include "model/records/Section.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Read-only walks over the section tree. Nothing indexes identifiers, so every question about
// where an object lies is answered by walking: a list's sections in order, each before its
// children, a section's own blocks before its children's; the first match wins and the walk
// stops there. Results are copies: cheap, since the big lists are shared until changed.
namespace vellory {

// A block found in the tree: the section whose own blocks hold it, and its index there.
struct BlockLocation {
    Section section {};
    std::int64_t index = 0;
};

using SectionTest = std::function<bool(const Section&)>;

std::optional<Section> findSectionInTree(const CowList<Section>& sections, std::string_view sectionID);
std::optional<BlockLocation> locateBlockInTree(const CowList<Section>& sections, std::string_view blockID);
std::optional<Section> firstSectionInTree(const CowList<Section>& sections, const SectionTest& test);
// Appends a row for every section of the list and of its subtrees, in tree order.
void flattenSections(const CowList<Section>& sections, std::int64_t depth,
    const std::optional<std::string>& parentID, std::vector<FlatSection>& outline);

std::optional<Section> findSection(const Project& project, std::string_view sectionID);
std::optional<Section> sectionContainingBlock(const Project& project, std::string_view blockID);
std::optional<Block> findBlock(const Project& project, std::string_view blockID);
// The first entry of the story bible with the identifier.
std::optional<CodexEntry> findEntry(const Project& project, std::string_view entryID);
// The same entry in place; null when the story bible has none with the identifier.
const CodexEntry* entryIn(const Project& project, std::string_view entryID);
CodexEntry* entryIn(Project& project, std::string_view entryID);
// The block that holds the comment (or suggestion), not the item itself: callers reveal or edit
// the block.
std::optional<std::string> blockIDForComment(const Project& project, std::string_view commentID);
std::optional<std::string> blockIDForSuggestion(const Project& project, std::string_view suggestionID);
std::vector<FlatSection> flatSections(const Project& project);
// Absent both for a top-level section and for one that is not in the tree.
std::optional<std::string> parentID(const Project& project, std::string_view sectionID);
// The index among the section's siblings: its parent's children, or the top-level sections.
std::optional<std::int64_t> siblingIndex(const Project& project, std::string_view sectionID);
// Whether the project holds the object, judged by the identifier's kind prefix: the project
// itself, a section, block, entry, comment or suggestion. Other kinds are never owned by a
// project as far as the store is concerned.
bool containsID(const Project& project, std::string_view id);
std::optional<Section> firstSection(const Project& project, const SectionTest& test);

// Whether a descendant (not the section itself) has the identifier.
bool containsSection(const Section& section, std::string_view sectionID);
// The first illustration with a picture: among the section's own blocks, else in its children.
std::optional<Block> firstPictureBlock(const Section& section);

} // namespace vellory
