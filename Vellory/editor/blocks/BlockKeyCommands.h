#pragma once

#include "model/records/Block.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string>

class QMimeData;

namespace vellory::app {

class BlockEditorController;
class BlockTextEdit;

// The keyboard commands of one page's block fields, over its controller's block operations.
//
// Each command takes the block the field is bound to, as the store holds it, and the field's
// selection; what the field shows is in the store already. The store calls of one command run in
// one task of the main queue, so that they make one undo step. Lives as long as its controller.
class BlockKeyCommands {
public:
    explicit BlockKeyCommands(BlockEditorController& controller);

    // Return: a new block from the caret on (or a scene break from a line of "***" or "- - -").
    void splitAtCaret(BlockTextEdit& field, const Block& block);
    // Backspace at the start of the text: joins with the block before, or deletes an empty block.
    // False when there is nothing to join or delete: the field has the key.
    bool backspaceAtStart(BlockTextEdit& field, const Block& block);
    // To the end of the nearest text block before, or the start of the nearest after; false when
    // there is none.
    bool moveToAdjacentBlock(const std::string& blockID, bool forwards);
    // Every paste into a block's field (Ctrl+V, the field's menu, the middle button, the Edit
    // menu): a copied picture, several Markdown blocks, or text typed into the field as a step of
    // its own. False when it pastes nothing (a picture while pictures are off, no block): what the
    // copy holds as text is then the field's own to take.
    bool paste(BlockTextEdit& field, const QMimeData& copied);
    // A picture as the empty illustration's own, or as a new illustration at the caret. False
    // when pictures are off or the illustration could not be made.
    bool pastePicture(BlockTextEdit& field, const Block& block, std::span<const std::uint8_t> picture);
    // Wraps the selection in the marker, or unwraps it: one typing step of its own.
    void toggleEmphasis(BlockTextEdit& field, const QString& marker);
    // Ctrl+Shift+I: an illustration at the caret, or after an illustration; refused with the alert
    // sound while pictures are off.
    void insertIllustrationAtCaret(BlockTextEdit& field, const Block& block);

private:
    // Puts a scene break in place of the paragraph and the new paragraph after it.
    void turnIntoSceneBreak(const std::string& blockID, const Block& paragraph);

    BlockEditorController& controller_;
};

} // namespace vellory::app
