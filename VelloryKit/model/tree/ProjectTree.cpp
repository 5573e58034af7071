/*
 * Answers where a section, block, entry, comment or suggestion lies in a project, without changing
 * its content. Lookups in the section tree turn a test or an identifier into a path, then follow
 * that path to the object. The private helpers hand back pointers and references into the tree,
 * and the public functions turn these into copies, identifiers or yes-or-no answers before they
 * return. entryIn differs: its pointer leads into the project's own entry list and must not be
 * kept across a change of that list.
 */
#include "model/tree/ProjectTree.h"

#include "model/tree/TreePath.h"

#include <utility>

namespace vellory {

namespace {

// The pointer leads into the given list, so it must be used before that list changes or goes away.
// Null means that no section passed the test.
template<class Test> const Section* firstSectionWhere(const CowList<Section>& sections, const Test& test)
{
    const auto path = firstSectionPath(sections, test);
    return path ? &sectionAtPath(sections, *path) : nullptr;
}

const Section* findSectionRef(const CowList<Section>& sections, std::string_view sectionID)
{
    return firstSectionWhere(sections, [&](const Section& section) { return section.id == sectionID; });
}

// A found block is held as its section and an index, so one lookup serves callers that want the
// section, the position or the block itself. The section is a reference into the tree: a BlockRef
// must not outlive the list it was found in.
struct BlockRef {
    const Section& section;
    std::size_t index;

    const Block& block() const { return section.blocks[index]; }
};

template<class Test>
std::optional<BlockRef> firstBlockWhere(const CowList<Section>& sections, const Test& test)
{
    const auto path = firstBlockPath(sections, test);
    if (!path)
        return std::nullopt;
    return BlockRef {sectionAtPath(sections, path->section), path->index};
}

std::optional<BlockRef> findBlockRef(const CowList<Section>& sections, std::string_view blockID)
{
    return firstBlockWhere(sections, [&](const Block& block) { return block.id == blockID; });
}

template<class Item> bool holdsItem(const CowList<Item>& items, std::string_view id)
{
    for (const auto& item : items)
        if (item.id == id)
            return true;
    return false;
}

// Copies the identifier out of the tree, so the answer stays valid when the tree changes later.
std::optional<std::string> idOfBlock(const std::optional<BlockRef>& found)
{
    return found ? std::optional<std::string>(found->block().id) : std::nullopt;
}

} // namespace

std::optional<Section> findSectionInTree(const CowList<Section>& sections, std::string_view sectionID)
{
    const auto* found = findSectionRef(sections, sectionID);
    return found ? std::optional<Section>(*found) : std::nullopt;
}

std::optional<BlockLocation> locateBlockInTree(const CowList<Section>& sections, std::string_view blockID)
{
    const auto found = findBlockRef(sections, blockID);
    if (!found)
        return std::nullopt;
    // The whole section is copied into the answer, so the index goes on matching the copied blocks
    // even after the tree is edited.
    return BlockLocation {found->section, static_cast<std::int64_t>(found->index)};
}

std::optional<Section> firstSectionInTree(const CowList<Section>& sections, const SectionTest& test)
{
    const auto* found = firstSectionWhere(sections, test);
    return found ? std::optional<Section>(*found) : std::nullopt;
}

void flattenSections(const CowList<Section>& sections, std::int64_t depth,
    const std::optional<std::string>& parentID, std::vector<FlatSection>& outline)
{
    for (const auto& section : sections) {
        // The row is added before the children are visited, which gives tree order. A top-level A
        // with a child B yields A at depth 0 with no parent, then B at depth 1 with A's identifier
        // as its parent.
        outline.push_back(FlatSection {section, depth, parentID});
        flattenSections(section.children, depth + 1, section.id, outline);
    }
}

std::optional<Section> findSection(const Project& project, std::string_view sectionID)
{
    return findSectionInTree(project.sections, sectionID);
}

std::optional<Section> sectionContainingBlock(const Project& project, std::string_view blockID)
{
    const auto found = findBlockRef(project.sections, blockID);
    return found ? std::optional<Section>(found->section) : std::nullopt;
}

std::optional<Block> findBlock(const Project& project, std::string_view blockID)
{
    const auto found = findBlockRef(project.sections, blockID);
    return found ? std::optional<Block>(found->block()) : std::nullopt;
}

std::optional<CodexEntry> findEntry(const Project& project, std::string_view entryID)
{
    if (const auto* entry = entryIn(project, entryID))
        return *entry;
    return std::nullopt;
}

const CodexEntry* entryIn(const Project& project, std::string_view entryID)
{
    for (const auto& entry : project.entries)
        if (entry.id == entryID)
            return &entry;
    return nullptr;
}

CodexEntry* entryIn(Project& project, std::string_view entryID)
{
    // Looked for in the shared list; only the entry found is made the caller's own to change.
    const auto& entries = std::as_const(project.entries);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == entryID)
            return &project.entries[i];
    return nullptr;
}

std::optional<std::string> blockIDForComment(const Project& project, std::string_view commentID)
{
    return idOfBlock(firstBlockWhere(
        project.sections, [&](const Block& block) { return holdsItem(block.comments, commentID); }));
}

std::optional<std::string> blockIDForSuggestion(const Project& project, std::string_view suggestionID)
{
    return idOfBlock(firstBlockWhere(
        project.sections, [&](const Block& block) { return holdsItem(block.suggestions, suggestionID); }));
}

std::vector<FlatSection> flatSections(const Project& project)
{
    std::vector<FlatSection> outline;
    flattenSections(project.sections, 0, std::nullopt, outline);
    return outline;
}

std::optional<std::string> parentID(const Project& project, std::string_view sectionID)
{
    const auto path = sectionPathInTree(project.sections, sectionID);
    // A path holds one index per level, so a single index means a top-level section, which has no
    // parent to name.
    if (!path || path->size() < 2)
        return std::nullopt;
    // Dropping the last index gives the parent's path: {2, 0, 1} becomes {2, 0}.
    return sectionAtPath(project.sections, SectionPath(path->begin(), path->end() - 1)).id;
}

std::optional<std::int64_t> siblingIndex(const Project& project, std::string_view sectionID)
{
    const auto path = sectionPathInTree(project.sections, sectionID);
    if (!path)
        return std::nullopt;
    // The last index of a path is the position within the list that directly holds the section: 1
    // for {2, 0, 1}.
    return static_cast<std::int64_t>(path->back());
}

bool containsID(const Project& project, std::string_view id)
{
    // Compared before the prefix is looked at, so the project's own identifier is recognised
    // whatever its form.
    if (id == project.id)
        return true;
    // Takes what stands before the first underscore, "sec" for "sec_12", so that one kind of
    // object is searched instead of all of them. Without an underscore, find gives npos and the
    // whole identifier serves as the prefix.
    const auto prefix = id.substr(0, id.find('_'));
    if (prefix == "sec")
        return findSectionRef(project.sections, id) != nullptr;
    if (prefix == "blk")
        return findBlockRef(project.sections, id).has_value();
    if (prefix == "ent")
        return holdsItem(project.entries, id);
    if (prefix == "cmt")
        return blockIDForComment(project, id).has_value();
    if (prefix == "sug")
        return blockIDForSuggestion(project, id).has_value();
    return false;
}

std::optional<Section> firstSection(const Project& project, const SectionTest& test)
{
    return firstSectionInTree(project.sections, test);
}

// The search starts at the children, so the section's own identifier is not matched by the section
// itself.
bool containsSection(const Section& section, std::string_view sectionID)
{
    return findSectionRef(section.children, sectionID) != nullptr;
}

std::optional<Block> firstPictureBlock(const Section& section)
{
    // Both conditions count: an illustration without an image is passed over, and so is an image
    // on a block of another kind.
    for (const auto& block : section.blocks)
        if (block.kind == BlockKind::illustration && block.image)
            return block;
    // Each child's whole subtree is searched before the next child, so a picture deep under the
    // first child wins over one directly in the second.
    for (const auto& child : section.children)
        if (auto found = firstPictureBlock(child))
            return found;
    return std::nullopt;
}

} // namespace vellory
