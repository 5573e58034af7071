/*
 * Edits blocks inside a section tree whose lists are copy-on-write. A block position is resolved
 * to a path, the path leads to the section or block, and a lambda changes it in place. Edits of
 * one block's own fields go through modifyBlockInTree or editAt, while edits of the list of blocks
 * work on the section that holds it. False or an absent result means that the target was not
 * found, so an edit that finds its target but changes nothing still counts as done.
 */
#include "model/BlockEdits.h"

#include "model/ProjectTree.h"
#include "model/SectionWalker.h"
#include "model/StoreBlockEdits.h"

#include <algorithm>
#include <utility>

namespace vellory {

namespace {

// Runs an edit of the section that holds the position, with the block's index.
template<class Edit>
auto editHoldingSection(CowList<Section>& sections, const BlockPosition& position, Edit edit)
{
    // The path is worked out before the edit, and the index is copied out of it for the lambda.
    // The 0 is only a filler for a missing path: editAt then gets no section path and has nothing
    // to edit.
    const auto path = blockPathAt(sections, position);
    const auto index = path ? path->index : 0;
    return editAt(sections, path ? std::optional<SectionPath>(path->section) : std::nullopt,
        [&](Section& section) { return edit(section, index); });
}

std::size_t clampedIndex(std::int64_t index, std::size_t count)
{
    // The clamp runs on signed numbers, because a negative index cast to std::size_t first would
    // become a huge one. With 3 blocks, -2 gives 0 and 7 gives 3, the place behind the last block.
    return static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(count)));
}

} // namespace

bool setBlockTextInTree(CowList<Section>& sections, const BlockPosition& position, SharedText text)
{
    const auto path = blockPathAt(sections, position);
    if (!path)
        return false;
    // The comparison reads through a const view, since asking for write access could copy storage
    // that is shared with another tree. Equal text still returns true: the block was found.
    if (sectionAtPath(std::as_const(sections), path->section).blocks[path->index].text == text)
        return true;
    return editAt(sections, path, [&](Block& block) { block.text = std::move(text); });
}

bool updateBlockInTree(CowList<Section>& sections, const BlockPosition& position,
    std::optional<BlockKind> kind, std::optional<std::string> text)
{
    return modifyBlockInTree(
        sections, position, [&](Block& block) { applyBlockEdit(block, kind, std::move(text)); });
}

bool setBlockPictureFileInTree(CowList<Section>& sections, const BlockPosition& position, std::string file)
{
    return modifyBlockInTree(sections, position, [&](Block& block) { block.image = std::move(file); });
}

bool removeBlockPictureInTree(CowList<Section>& sections, const BlockPosition& position)
{
    return modifyBlockInTree(sections, position, [](Block& block) { block.image.reset(); });
}

bool setBlockShapeInTree(
    CowList<Section>& sections, const BlockPosition& position, std::optional<PictureShape> shape)
{
    return modifyBlockInTree(sections, position, [&](Block& block) { block.shape = shape; });
}

bool updateCommentInTree(CowList<Section>& sections, const BlockPosition& position,
    std::string_view commentID, const CommentChange& change)
{
    return modifyBlockInTree(
        sections, position, [&](Block& block) { commentEdit(block, commentID, change); });
}

bool acceptSuggestionInTree(
    CowList<Section>& sections, const BlockPosition& position, std::string_view suggestionID, bool force)
{
    return modifyBlockInTree(
        sections, position, [&](Block& block) { acceptSuggestionEdit(block, suggestionID, force); });
}

bool rejectSuggestionInTree(
    CowList<Section>& sections, const BlockPosition& position, std::string_view suggestionID)
{
    return modifyBlockInTree(
        sections, position, [&](Block& block) { rejectSuggestionEdit(block, suggestionID); });
}

std::optional<Block> removeBlockInTree(CowList<Section>& sections, const BlockPosition& position)
{
    return editHoldingSection(sections, position, [](Section& section, std::size_t index) {
        // The block is moved out before the erase, which destroys the element in the list.
        auto removed = std::move(section.blocks[index]);
        section.blocks.erase(index);
        return removed;
    });
}

bool splitBlockInTree(
    CowList<Section>& sections, const BlockPosition& position, std::string head, Block newBlock)
{
    return editHoldingSection(sections, position, [&](Section& section, std::size_t index) {
        // The old text is overwritten, not divided here, so the caller must already have put the
        // tail into newBlock. Splitting block 2 puts the new block at 3 and shifts the later ones
        // by one.
        section.blocks[index].text = std::move(head);
        section.blocks.insert(index + 1, std::move(newBlock));
    });
}

bool insertIllustrationInTree(CowList<Section>& sections, const BlockPosition& position,
    const BlockPlacement& placement, Block illustration)
{
    return editHoldingSection(sections, position, [&](Section& section, std::size_t index) {
        placeIllustrationEdit(section, placement, std::move(illustration), index);
    });
}

std::optional<JoinPoint> joinWithPreviousInTree(
    CowList<Section>& sections, const BlockPosition& position, const Block& block)
{
    // The first block of a section has no block before it in that section, and joining does not
    // reach into another section. The check also keeps an unsigned index of 0 from being used to
    // look for a predecessor.
    if (position.index < 1)
        return std::nullopt;
    return editHoldingSection(sections, position,
        [&](Section& section, std::size_t index) { return joinBlockEdit(section, index, block); });
}

bool appendBlockInTree(CowList<Section>& sections, std::string_view sectionID, Block block)
{
    return modifySectionInTree(
        sections, sectionID, [&](Section& section) { appendBlockEdit(section, std::move(block)); });
}

bool insertBlocksInTree(CowList<Section>& sections, std::string_view sectionID, std::int64_t index,
    bool atEnd, std::vector<Block> blocks)
{
    return modifySectionInTree(sections, sectionID, [&](Section& section) {
        // Returning before mutableItems leaves the list untouched when there is nothing to insert.
        if (blocks.empty())
            return;
        auto& list = section.blocks.mutableItems();
        const auto at = atEnd ? list.size() : clampedIndex(index, list.size());
        // One range insert keeps the order of the new blocks and shifts the tail once: X and Y at
        // index 1 of A, B, C give A, X, Y, B, C.
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(blocks.begin()),
            std::make_move_iterator(blocks.end()));
    });
}

bool moveBlockInTree(
    CowList<Section>& sections, std::string_view sectionID, std::optional<std::int64_t> index, Block block)
{
    return modifySectionInTree(sections, sectionID, [&](Section& section) {
        const auto count = section.blocks.size();
        // This only inserts; taking the block from its old place is a separate step. If that was
        // done first in the same section, the index counts the blocks without it: moving A behind
        // B in A, B, C needs index 1.
        section.blocks.insert(index ? clampedIndex(*index, count) : count, std::move(block));
    });
}

bool updateComment(
    Project& project, std::string_view blockID, std::string_view commentID, const CommentChange& change)
{
    return modifyBlock(project, blockID, [&](Block& block) { commentEdit(block, commentID, change); });
}

} // namespace vellory
