#pragma once

#include "model/records/Block.h"
#include "model/tree/BlockPlacement.h"
#include "model/records/Comment.h"
#include "model/records/CowList.h"
#include "model/tree/JoinPoint.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/Section.h"
#include "model/records/SharedText.h"
#include "model/records/Suggestion.h"
#include "model/tree/EditOutcome.h"
#include "model/tree/TreePath.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the store's block operations mean, as edits of one block or of the section that holds it,
// made in place at a path (SectionWalker.h). None fails on its own: a path that leads nowhere,
// or an item the block does not hold, is the outcome notFound, and the store words it.
namespace vellory {

// Resolving, reopening or deleting the comment at an index of the block's comments.
using CommentChange = std::function<void(Block& block, std::size_t commentIndex)>;

// Re-kinds and rewrites a block. A scene break holds no text: turning a block into one empties it,
// and text given for one is dropped.
void applyBlockEdit(Block& block, std::optional<BlockKind> kind, std::optional<std::string> text);
// Applies the change to the block's first comment with the identifier.
EditOutcome commentEdit(Block& block, std::string_view commentID, const CommentChange& change);
// notPending for a suggestion already settled; acceptance without force is also stale when the
// block's text is no longer the text the suggestion was written against. A refusal changes nothing.
EditOutcome rejectSuggestionEdit(Block& block, std::string_view suggestionID);
EditOutcome acceptSuggestionEdit(Block& block, std::string_view suggestionID, bool force);

// Typing: replaces the text only when it differs, so an unchanged text leaves the tree untouched.
EditOutcome setBlockTextAt(CowList<Section>& sections, const BlockPath& path, SharedText text);
EditOutcome updateBlockAt(CowList<Section>& sections, const BlockPath& path, std::optional<BlockKind> kind,
    std::optional<std::string> text);
// The picture's shape stays as it was.
EditOutcome setBlockPictureFileAt(CowList<Section>& sections, const BlockPath& path, std::string file);
EditOutcome removeBlockPictureAt(CowList<Section>& sections, const BlockPath& path);
EditOutcome setBlockShapeAt(
    CowList<Section>& sections, const BlockPath& path, std::optional<PictureShape> shape);
EditOutcome appendCommentAt(CowList<Section>& sections, const BlockPath& path, Comment comment);
EditOutcome appendSuggestionAt(CowList<Section>& sections, const BlockPath& path, Suggestion suggestion);
EditOutcome changeCommentAt(CowList<Section>& sections, const BlockPath& path, std::string_view commentID,
    const CommentChange& change);
EditOutcome acceptSuggestionAt(
    CowList<Section>& sections, const BlockPath& path, std::string_view suggestionID, bool force);
EditOutcome rejectSuggestionAt(
    CowList<Section>& sections, const BlockPath& path, std::string_view suggestionID);

// Removes the block and gives it back.
std::optional<Block> removeBlockAt(CowList<Section>& sections, const BlockPath& path);
// "New Paragraph": cuts the block's text at the offset (UTF-16 code units, clamped, never inside a
// character) and moves the rest, untrimmed, to a new block right after it, of the given kind or
// else the block's. The block keeps its comments, suggestions and picture. Gives the new block.
std::optional<Block> splitBlockAt(
    CowList<Section>& sections, const BlockPath& path, std::int64_t offset, std::optional<BlockKind> kind);
// Places an illustration relative to the block: right before it, right after it, or inside its
// text, cutting the text at the offset and trimming the white space on both sides of the cut. A
// text that keeps words on both sides goes on in a new block of the same kind after the
// illustration; with words on one side only the illustration goes on the other side. The end of a
// section is appendBlockAt's.
EditOutcome placeIllustrationAt(
    CowList<Section>& sections, const BlockPath& path, const BlockPlacement& placement, Block illustration);
// Runs the block into the one before it: its text with no separator, then its comments and
// suggestions. Gives where the joined text begins; absent for the first block of a section.
std::optional<JoinPoint> joinWithPreviousAt(CowList<Section>& sections, const BlockPath& path);

EditOutcome appendBlockAt(CowList<Section>& sections, const SectionPath& path, Block block);
// Inserts the blocks, in their order, at the index clamped to the section's blocks, or at the end.
EditOutcome insertBlocksAt(CowList<Section>& sections, const SectionPath& path,
    std::optional<std::int64_t> index, std::vector<Block> blocks);
// "Move Block": moves the block to an index of the target section (clamped), or to its end. The
// index counts positions before the move, so within one section a block moved down lands where
// the caller pointed.
EditOutcome moveBlockAt(CowList<Section>& sections, const BlockPath& from, const SectionPath& to,
    std::optional<std::int64_t> index);

} // namespace vellory
