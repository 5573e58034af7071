/*
 * Turns key events of the watched fields into block commands. An event passes through blockKey,
 * which names the key, and meantForBlock, which checks that the field has the page's focus and a
 * stored block. A ShortcutOverride is then merely claimed, while a KeyPress writes the field's
 * text to the store and goes to perform. When eventFilter returns true the event stops there; when
 * it returns false the field handles it as usual.
 */
#include "editor/blocks/BlockKeyFilter.h"

#include "core/Keys.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockTextEdit.h"
#include "editor/blocks/Emphasis.h"

#include <QKeyEvent>

namespace vellory::app {

BlockKey blockKey(const QKeyEvent& event)
{
    switch (commandOf(event).value_or(KeyCommand::undo)) {
    case KeyCommand::newParagraph:
        return BlockKey::split;
    case KeyCommand::lineFeed:
        return BlockKey::lineFeed;
    case KeyCommand::joinParagraphs:
        return BlockKey::backspace;
    case KeyCommand::caretLeft:
        return BlockKey::left;
    case KeyCommand::caretRight:
        return BlockKey::right;
    case KeyCommand::caretUp:
        return BlockKey::up;
    case KeyCommand::caretDown:
        return BlockKey::down;
    case KeyCommand::comment:
        return BlockKey::comment;
    case KeyCommand::bold:
        return BlockKey::bold;
    case KeyCommand::italic:
        return BlockKey::italic;
    case KeyCommand::insertIllustration:
        return BlockKey::illustration;
    default:
        return BlockKey::none;
    }
}

BlockKeyFilter::BlockKeyFilter(BlockEditorController& controller)
    : QObject(&controller)
    , controller_(&controller)
{
}

bool BlockKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    // The cast gives null for an object that is not a block field, and controller_ reads as null
    // once the controller is destroyed.
    auto* field = qobject_cast<BlockTextEdit*>(watched);
    if (!active_ || !controller_ || !field)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const auto key = blockKey(*keyEvent);
    if (key == BlockKey::none || !meantForBlock(*field))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claimed here; whether the key acts is decided when it is pressed.
        event->accept();
        return true;
    }
    // The store holds what the field shows before any operation reads it.
    field->syncToStore();
    // A claimed key can still end up with the field: Left at position 3 is accepted as a
    // ShortcutOverride, but perform declines it and the caret moves normally.
    if (!perform(key, *field))
        return false;
    event->accept();
    return true;
}

bool BlockKeyFilter::meantForBlock(const BlockTextEdit& field) const
{
    // The focus is tested first because it may be empty. The block lookup comes last and is what
    // perform relies on.
    const auto& focus = controller_->focus();
    return focus && focus->isBlock(field.blockID()) && !field.hasPreedit()
        && controller_->sectionBlock(field.blockID()).has_value();
}

bool BlockKeyFilter::perform(BlockKey key, BlockTextEdit& field)
{
    auto& controller = *controller_;
    // Dereferenced without a check because meantForBlock has just found the block; it is looked up
    // again here, after the sync, to carry the text the field shows.
    const auto block = *controller.sectionBlock(field.blockID());
    const auto cursor = field.textCursor();
    const bool caretAlone = !cursor.hasSelection();
    const int position = cursor.position();
    switch (key) {
    case BlockKey::none:
        return false;
    case BlockKey::split:
        controller.keyCommands().splitAtCaret(field, block);
        return true;
    case BlockKey::lineFeed:
        field.insertLineFeed();
        return true;
    // This key and the arrows act only at the edge of the text with nothing selected; otherwise
    // the condition is false and the field deletes or moves by itself.
    case BlockKey::backspace:
        return caretAlone && position == 0 && controller.keyCommands().backspaceAtStart(field, block);
    case BlockKey::left:
        return caretAlone && position == 0 && controller.keyCommands().moveToAdjacentBlock(block.id, false);
    // In a text of length 5, only position 5 leads on to the next block.
    case BlockKey::right:
        return caretAlone && position == field.textLength()
            && controller.keyCommands().moveToAdjacentBlock(block.id, true);
    // Up lands at the end of the earlier block and Down at the start of the later one; the column
    // is not carried over.
    case BlockKey::up:
        return caretAlone && field.caretOnFirstLine()
            && controller.keyCommands().moveToAdjacentBlock(block.id, false);
    case BlockKey::down:
        return caretAlone && field.caretOnLastLine()
            && controller.keyCommands().moveToAdjacentBlock(block.id, true);
    case BlockKey::comment:
        controller.startComment(block.id);
        return true;
    case BlockKey::bold:
        controller.keyCommands().toggleEmphasis(field, boldMarker);
        return true;
    case BlockKey::italic:
        controller.keyCommands().toggleEmphasis(field, italicMarker);
        return true;
    case BlockKey::illustration:
        controller.keyCommands().insertIllustrationAtCaret(field, block);
        return true;
    }
    return false;
}

} // namespace vellory::app
