/*
 * Finds sections and blocks as paths of indices from the top of the tree down, and follows a
 * section's path back to the section itself.
 */
#include "model/TreePath.h"

namespace vellory {

// The path must hold at least one index, each within its list; an empty one leads to no section.
const Section& sectionAtPath(const CowList<Section>& sections, const SectionPath& path)
{
    const auto* list = &sections;
    const Section* section = nullptr;
    for (const auto index : path) {
        section = &(*list)[index];
        list = &section->children;
    }
    return *section;
}

Section& sectionAtPath(CowList<Section>& sections, const SectionPath& path)
{
    auto* list = &sections;
    Section* section = nullptr;
    for (const auto index : path) {
        // Mutable access is needed at each level, not just the last, for the section to be written
        // in place.
        section = &list->mutableItems()[index];
        list = &section->children;
    }
    return *section;
}

std::optional<SectionPath> sectionPathInTree(const CowList<Section>& sections, std::string_view sectionID)
{
    return firstSectionPath(sections, [&](const Section& section) { return section.id == sectionID; });
}

std::optional<BlockPath> blockPathInTree(const CowList<Section>& sections, std::string_view blockID)
{
    return firstBlockPath(sections, [&](const Block& block) { return block.id == blockID; });
}

} // namespace vellory
