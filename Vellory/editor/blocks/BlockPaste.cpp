/*
 * Plans a paste of several blocks without touching field or store: the caller writes text and kind
 * to the current block, inserts following after it and places the caret.
 */
#include "editor/blocks/BlockPaste.h"

#include "mcp/tools/BlockParser.h"
#include "model/records/ManuscriptKinds.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace vellory::app {

std::optional<BlockPaste> planBlockPaste(
    const QString& fieldText, int selectionStart, int selectionLength, BlockKind kind, const std::string& pasted)
{
    auto blocks = BlockParser::parse(pasted);
    if (blocks.size() < 2)
        return std::nullopt;
    const int start = std::clamp(selectionStart, 0, static_cast<int>(fieldText.size()));
    const int end = std::clamp(start + selectionLength, start, static_cast<int>(fieldText.size()));
    BlockPaste paste;
    paste.text = fieldText.left(start).toStdString();
    paste.kind = kind;
    const std::string after = fieldText.mid(end).toStdString();
    // Pasting paragraphs X and Y between "ab" and "cd" gives "abX" here and "Ycd" in following.
    if (holdsText(blocks.front().kind)) {
        // A brief stays a brief: its block holds the picture.
        if (paste.text.empty() && after.empty() && kind != BlockKind::illustration)
            paste.kind = blocks.front().kind;
        paste.text += blocks.front().text.str();
        blocks.erase(blocks.begin());
    }
    if (!after.empty()) {
        if (holdsText(blocks.back().kind))
            blocks.back().text = SharedText(std::string(blocks.back().text.str()) + after);
        else
            blocks.push_back(Block::make(BlockKind::paragraph, after));
    }
    // The caret goes behind the pasted text and before the tail: "Ycd" is 3 long, less 2 for "cd",
    // so 1. If no following block holds text, caretBlockID stays unset and the caller uses the end
    // of the current block.
    const auto lastText = std::find_if(
        blocks.rbegin(), blocks.rend(), [](const Block& block) { return holdsText(block.kind); });
    if (lastText != blocks.rend()) {
        paste.caretBlockID = lastText->id;
        paste.caretOffset = text::utf16Length(lastText->text.str()) - text::utf16Length(after);
    }
    paste.following = std::move(blocks);
    return paste;
}

} // namespace vellory::app
