#pragma once

#include "model/Block.h"
#include "model/BlockPlacement.h"
#include "model/JoinPoint.h"
#include "model/ManuscriptKinds.h"
#include "model/Project.h"
#include "model/Section.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the store's block operations mean, as edits of one block, one section or one project. The
// tree edits find the block or section and run these on it in place.
namespace vellory {

// Re-kinds and rewrites a block. A scene break holds no text: turning a block into one empties it,
// and text given for one is dropped.
void applyBlockEdit(Block& block, std::optional<BlockKind> kind, std::optional<std::string> text);

void appendBlockEdit(Section& section, Block block);

// Places an illustration relative to the block at the index: right before it, right after it, or
// inside its text, cutting the text at the offset and trimming the white space on both sides of
// the cut. A text that keeps words on both sides goes on in a new block of the same kind after the
// illustration; with words on one side only the illustration goes on the other side. The end of a
// section is the caller's to place (appendBlockEdit).
void placeIllustrationEdit(
    Section& section, const BlockPlacement& placement, Block illustration, std::size_t index);

// Runs the block at the index (at least 1; `block` is a copy of it) into the block before it: its
// text with no separator, then its comments and suggestions. Returns where the joined text begins.
JoinPoint joinBlockEdit(Section& section, std::size_t index, const Block& block);

// "New Paragraph": cuts the block's text at the offset (UTF-16 code units, clamped, never inside a
// character) and moves the rest, untrimmed, to a new block right after it, of the given kind or
// else the block's. The block keeps its comments, suggestions and picture. Returns the new block.
Block splitBlockEdit(
    Project& project, std::string_view blockID, std::int64_t offset, std::optional<BlockKind> kind);

// "Move Block": moves the block to an index of the target section (its own when none is named), or
// to its end. The index counts positions before the move, so within one section a block moved
// down lands where the caller pointed.
void moveBlockEdit(Project& project, std::string_view blockID,
    const std::optional<std::string>& targetSectionID, std::optional<std::int64_t> index);

} // namespace vellory
