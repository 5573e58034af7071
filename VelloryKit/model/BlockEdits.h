#pragma once

#include "model/Block.h"
#include "model/BlockPlacement.h"
#include "model/BlockPosition.h"
#include "model/CowList.h"
#include "model/JoinPoint.h"
#include "model/ManuscriptKinds.h"
#include "model/Project.h"
#include "model/Section.h"
#include "model/SharedText.h"
#include "model/StoreReviewEdits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// In-place edits of blocks deep in the section tree, one per store operation that changes blocks.
// Each finds its section with the section walker and reports whether it found it (or gives its
// result, absent when not found); the store turns "not found" into its own error. A block position
// comes from locateBlockInTree on the same tree just before the edit.
namespace vellory {

// Typing: replaces the text only when it differs, so an unchanged text leaves the tree untouched.
bool setBlockTextInTree(CowList<Section>& sections, const BlockPosition& position, SharedText text);
bool updateBlockInTree(CowList<Section>& sections, const BlockPosition& position,
    std::optional<BlockKind> kind, std::optional<std::string> text);
// The picture's shape stays as it was.
bool setBlockPictureFileInTree(CowList<Section>& sections, const BlockPosition& position, std::string file);
bool removeBlockPictureInTree(CowList<Section>& sections, const BlockPosition& position);
bool setBlockShapeInTree(
    CowList<Section>& sections, const BlockPosition& position, std::optional<PictureShape> shape);
bool updateCommentInTree(CowList<Section>& sections, const BlockPosition& position,
    std::string_view commentID, const CommentChange& change);
bool acceptSuggestionInTree(
    CowList<Section>& sections, const BlockPosition& position, std::string_view suggestionID, bool force);
bool rejectSuggestionInTree(
    CowList<Section>& sections, const BlockPosition& position, std::string_view suggestionID);

// Removes the block and gives it back; absent when it was not found.
std::optional<Block> removeBlockInTree(CowList<Section>& sections, const BlockPosition& position);
// The block keeps the head of its text, and the new block follows it.
bool splitBlockInTree(
    CowList<Section>& sections, const BlockPosition& position, std::string head, Block newBlock);
// Places an illustration before, after or inside the block at the position (placeIllustrationEdit).
bool insertIllustrationInTree(CowList<Section>& sections, const BlockPosition& position,
    const BlockPlacement& placement, Block illustration);
// Joins the block at the position (`block` is a copy of it) into the one before it
// (joinBlockEdit). Absent when the position is not in the tree or has no block before it.
std::optional<JoinPoint> joinWithPreviousInTree(
    CowList<Section>& sections, const BlockPosition& position, const Block& block);

bool appendBlockInTree(CowList<Section>& sections, std::string_view sectionID, Block block);
// Inserts the blocks, in their order, at the index clamped to the section's blocks, or at the end.
bool insertBlocksInTree(CowList<Section>& sections, std::string_view sectionID, std::int64_t index,
    bool atEnd, std::vector<Block> blocks);
// Inserts the block at the index clamped to the section's blocks; no index means the end.
bool moveBlockInTree(
    CowList<Section>& sections, std::string_view sectionID, std::optional<std::int64_t> index, Block block);

// Changes a comment of the block with the identifier, wherever it lies.
bool updateComment(
    Project& project, std::string_view blockID, std::string_view commentID, const CommentChange& change);

} // namespace vellory
