/*
 * Follows index paths down the section tree and finds the path of an identifier's first match. The
 * IfAny lookups check each index and answer null, while both sectionAtPath overloads need a path
 * already known to resolve in the same tree.
 */
#include "model/tree/TreePath.h"

namespace vellory {

const Section* sectionAtPathIfAny(const CowList<Section>& sections, const SectionPath& path)
{
    const auto* list = &sections;
    // Stays null for an empty path, which so names no section; {2, 0} ends at
    // sections[2].children[0].
    const Section* section = nullptr;
    for (const auto index : path) {
        if (index >= list->size())
            return nullptr;
        section = &(*list)[index];
        list = &section->children;
    }
    return section;
}

const Block* blockAtPathIfAny(const CowList<Section>& sections, const BlockPath& path)
{
    const auto* section = sectionAtPathIfAny(sections, path.section);
    if (!section || path.index >= section->blocks.size())
        return nullptr;
    return &section->blocks[path.index];
}

const Section& sectionAtPath(const CowList<Section>& sections, const SectionPath& path)
{
    return *sectionAtPathIfAny(sections, path);
}

Section& sectionAtPath(CowList<Section>& sections, const SectionPath& path)
{
    auto* list = &sections;
    Section* section = nullptr;
    for (const auto index : path) {
        // Indexing the non-const list makes it this tree's own, so it must come before children is
        // taken: the next step then starts from the owned section, not from one still shared with
        // another copy.
        section = &(*list)[index];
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
