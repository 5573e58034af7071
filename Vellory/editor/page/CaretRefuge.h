#pragma once

#include "model/records/Block.h"
#include "model/records/CowList.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vellory::app {

// Where the caret goes when the block it was in has gone from the section (an undo took the
// paragraph a split, Insert Paragraph Below or a paste made; a client deleted it): into the nearest
// block before it that is still there and holds text, just after the text that block kept of what
// it held before, so that an undone split or paste puts the caret back where the author was;
// without one, into the nearest such block after it, just before what it kept.
//
// The block is found as the gone one goes; the offset is found once the change is complete, since
// an undo may give the block its former text only after it took the other away.
struct CaretRefuge {
    std::string blockID;
    // The block's text before the change.
    std::string formerText;
    // Whether the block came before the gone one.
    bool before = true;

    // None when no block that holds text is left.
    static std::optional<CaretRefuge> find(
        std::span<const Block> former, std::size_t goneIndex, const CowList<Block>& blocks);
    // The caret's offset in the block's text as it is now, in UTF-16 code units.
    int offsetIn(std::string_view text) const;
};

} // namespace vellory::app
