#pragma once

#include "model/records/Block.h"
#include "model/records/SharedText.h"
#include "model/tree/BlockPlacement.h"
#include "model/tree/JoinPoint.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class LibraryStore;

// The operations on the blocks of a section (store.blocks()). Offsets count UTF-16 code units, as
// the editor's text views do.
class BlockOperations {
public:
    // The blocks go in as given (with their IDs) at the index clamped to the section's blocks, or
    // at the end. "New Block" or "New Blocks".
    std::vector<Block> insert(
        std::vector<Block> blocks, std::string_view sectionID, std::optional<std::int64_t> index);
    std::vector<Block> insertAfter(std::vector<Block> blocks, std::string_view blockID);
    // "Change Block Kind" for a kind alone, else "Edit Block"; no undo step unless undoable.
    void update(std::string_view blockID, std::optional<std::string> text, std::optional<BlockKind> kind,
        bool undoable);
    // Typing into the block's text (TextFields::set): saved, never undoable here, never fails.
    // Returns the text replaced; none when nothing changed.
    std::optional<SharedText> setText(std::string_view blockID, SharedText text);
    // "New Paragraph"; returns the new block holding the text from the offset on.
    Block split(std::string_view blockID, std::int64_t offset, std::optional<BlockKind> kind);
    void move(std::string_view blockID, const std::optional<std::string>& targetSectionID,
        std::optional<std::int64_t> index);
    // With backup, the project is backed up first. "Delete Block".
    void remove(std::string_view blockID, bool backup);
    // A new illustration with the brief (trimmed), and the picture when bytes are given.
    Block insertIllustration(std::string_view brief,
        std::optional<std::span<const std::uint8_t>> pictureBytes, std::optional<PictureShape> shape,
        const BlockPlacement& placement);
    // Runs the block into the one before it; a scene break before it is deleted instead. None for
    // the first block of a section.
    std::optional<JoinPoint> joinWithPrevious(std::string_view blockID);

private:
    friend class LibraryStore;
    explicit BlockOperations(LibraryStore& store)
        : store_(store)
    {
    }

    LibraryStore& store_;
};

} // namespace vellory
