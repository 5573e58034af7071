#pragma once

#include "model/records/Block.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellory::app {

// What pasting several Markdown blocks into a block's field does: the block keeps the text before
// the selection followed by the first pasted paragraph (taking that paragraph's kind when it was
// empty, unless it is an illustration's brief), the other blocks follow it, and the text after the
// selection ends the last of them.
struct BlockPaste {
    std::string text;
    BlockKind kind = BlockKind::paragraph;
    std::vector<Block> following;
    // Where the caret goes: the last text block of `following` and the offset in it just before the
    // text that followed the selection; none when no pasted block holds text.
    std::optional<std::string> caretBlockID;
    std::int64_t caretOffset = 0;
};

// None when the pasted text makes fewer than two blocks: then it is ordinary text for the field.
std::optional<BlockPaste> planBlockPaste(
    const QString& fieldText, int selectionStart, int selectionLength, BlockKind kind, const std::string& pasted);

} // namespace vellory::app
