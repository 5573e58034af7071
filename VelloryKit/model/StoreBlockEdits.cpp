/*
 * Carries out block edits at two levels. Some work on a block or section already in hand: changing
 * kind or text, appending, placing an illustration, joining. Splitting and moving start from a
 * block identifier, locate it in the project, throw StoreError when it is missing, and only then
 * change the tree through the position found.
 */
#include "model/StoreBlockEdits.h"

#include "model/BlockEdits.h"
#include "model/ProjectTree.h"
#include "model/TextCut.h"
#include "platform/Text.h"
#include "store/StoreError.h"

#include <utility>

namespace vellory {

namespace {

BlockLocation locateOrThrow(const Project& project, std::string_view blockID)
{
    auto location = locateBlockInTree(project.sections, blockID);
    if (!location)
        throw StoreError::notFound("block " + std::string(blockID));
    return std::move(*location);
}

BlockPosition positionOf(const BlockLocation& location)
{
    return BlockPosition {location.section.id, location.index};
}

} // namespace

void applyBlockEdit(Block& block, std::optional<BlockKind> kind, std::optional<std::string> text)
{
    // The kind is set first because the text rule depends on the new kind. Turning a scene break
    // into another kind can bring text along, while text sent with a change to a scene break is
    // ignored.
    if (kind) {
        block.kind = *kind;
        if (*kind == BlockKind::sceneBreak)
            block.text = SharedText();
    }
    // Equal text is not assigned again, so the block keeps its shared storage and the word count
    // cached there.
    if (text && block.kind != BlockKind::sceneBreak && block.text.str() != *text)
        block.text = std::move(*text);
}

void appendBlockEdit(Section& section, Block block)
{
    section.blocks.push_back(std::move(block));
}

void placeIllustrationEdit(
    Section& section, const BlockPlacement& placement, Block illustration, std::size_t index)
{
    switch (placement.kind) {
    case BlockPlacement::Kind::end:
        return;
    case BlockPlacement::Kind::before:
        section.blocks.insert(index, std::move(illustration));
        return;
    case BlockPlacement::Kind::after:
        section.blocks.insert(index + 1, std::move(illustration));
        return;
    case BlockPlacement::Kind::inside:
        break;
    }
    // "Hello world" cut after the space becomes "Hello", the illustration, "world": whitespace on
    // both sides of the cut is dropped. If one side is then empty, the block stays whole and the
    // illustration goes before or after it, so no blank block is made. An empty block takes the
    // first branch.
    const auto cut = cutText(section.blocks[index].text.str(), placement.offset);
    auto head = std::string(trimTrailingWhitespace(cut.head));
    auto tail = std::string(trimLeadingWhitespace(cut.tail));
    auto& blocks = section.blocks.mutableItems();
    auto& target = blocks[index];
    const auto at = blocks.begin() + static_cast<std::ptrdiff_t>(index);
    if (head.empty()) {
        // The text is set before the insert, which may move the blocks in memory and leave
        // `target` and `at` dangling.
        target.text = std::move(tail);
        blocks.insert(at, std::move(illustration));
    } else if (tail.empty()) {
        target.text = std::move(head);
        blocks.insert(at + 1, std::move(illustration));
    } else {
        auto rest = Block::make(target.kind, std::move(tail));
        target.text = std::move(head);
        // Continues from the iterator insert() returns, as `at` may no longer be valid.
        const auto afterTarget = blocks.insert(at + 1, std::move(illustration));
        blocks.insert(afterTarget + 1, std::move(rest));
    }
}

// Needs an index of at least 1, and `block` must be the block at that index, since the text is
// taken from one and the erase goes by the other.
JoinPoint joinBlockEdit(Section& section, std::size_t index, const Block& block)
{
    auto& previous = section.blocks[index - 1];
    // Measured before the texts are joined: "Hello" and " world" give offset 5, in UTF-16 units.
    const JoinPoint point {previous.id, text::utf16Length(previous.text.str())};
    previous.text = previous.text.str() + block.text.str();
    for (const auto& comment : block.comments)
        previous.comments.push_back(comment);
    for (const auto& suggestion : block.suggestions)
        previous.suggestions.push_back(suggestion);
    section.blocks.erase(index);
    return point;
}

Block splitBlockEdit(
    Project& project, std::string_view blockID, std::int64_t offset, std::optional<BlockKind> kind)
{
    const auto location = locateOrThrow(project, blockID);
    const auto& block = location.section.blocks[static_cast<std::size_t>(location.index)];
    auto cut = cutText(block.text.str(), offset);
    auto newBlock = Block::make(kind.value_or(block.kind), std::move(cut.tail));
    splitBlockInTree(project.sections, positionOf(location), std::move(cut.head), newBlock);
    return newBlock;
}

void moveBlockEdit(Project& project, std::string_view blockID,
    const std::optional<std::string>& targetSectionID, std::optional<std::int64_t> index)
{
    const auto location = locateOrThrow(project, blockID);
    const auto& targetID = targetSectionID.value_or(location.section.id);
    // Checked before the removal, so an unknown target leaves the block where it was.
    if (!findSection(project, targetID))
        throw StoreError::notFound("section " + targetID);
    // The index counts places before the removal. Moving A in A B C D to index 2 inserts at 1 in B
    // C D and gives B A C D, with A still in front of C.
    if (targetID == location.section.id && index && location.index < *index)
        --*index;
    auto block = removeBlockInTree(project.sections, positionOf(location));
    moveBlockInTree(project.sections, targetID, index, std::move(*block));
}

} // namespace vellory
