/*
 * Runs the editing keys and pastes of a block field as store operations and places the caret
 * afterwards. A command that restructures blocks usually reads the field's text and selection
 * first, takes the focus off with resignField, changes the store inside one perform call, then
 * calls focusBlock on the resulting block or, after a failure, on the block it started from.
 * Ordinary pasted text and emphasis go another way: they edit the field itself between two
 * endBurst calls, which keeps the edit apart from the typing around it. The bool results tell the
 * caller whether the key or paste was used up.
 */
#include "editor/blocks/BlockKeyCommands.h"

#include "core/AppModel.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockPaste.h"
#include "editor/blocks/BlockTextEdit.h"
#include "editor/blocks/Emphasis.h"
#include "editor/blocks/PicturePaste.h"
#include "editor/blocks/RefusalSound.h"
#include "mcp/tools/BlockParser.h"
#include "model/records/IndexByID.h"
#include "model/records/ManuscriptKinds.h"
#include "platform/text/Text.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "store/PictureOperations.h"
#include "store/TypingPath.h"

#include <QMimeData>

namespace vellory::app {

namespace {

// Quotes and notes go on when Return ends them; every other kind starts a paragraph.
bool continuesAtEnd(BlockKind kind)
{
    return kind == BlockKind::quote || kind == BlockKind::note;
}

// Text split off from the middle of a heading becomes a paragraph; from the middle of a pull quote
// it stays a pull quote, though Return at the end of that block starts a paragraph.
BlockKind kindAfterSplit(BlockKind kind, bool atEnd)
{
    if (atEnd)
        return continuesAtEnd(kind) ? kind : BlockKind::paragraph;
    return kind == BlockKind::heading ? BlockKind::paragraph : kind;
}

struct Selection {
    int start = 0;
    int length = 0;
};

Selection selectionOf(const BlockTextEdit& field)
{
    // selectionStart is the lower end whichever way the selection was drawn, so length is never
    // negative; without a selection it is 0 and start is the caret.
    const auto cursor = field.textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// Where an illustration made at the selection's end goes: inside prose, after a brief.
BlockPlacement illustrationPlace(const Block& block, const Selection& selection)
{
    // The offset is the selection's end, so selected words stay ahead of the picture: start 3 and
    // length 4 give 7.
    if (holdsText(block.kind) && block.kind != BlockKind::illustration)
        return BlockPlacement::inside(block.id, selection.start + selection.length);
    return BlockPlacement::after(block.id);
}

bool hasPicture(const Block& block)
{
    return block.kind == BlockKind::illustration && block.image.has_value();
}

} // namespace

BlockKeyCommands::BlockKeyCommands(BlockEditorController& controller)
    : controller_(controller)
{
}

void BlockKeyCommands::splitAtCaret(BlockTextEdit& field, const Block& block)
{
    const auto text = field.text();
    const auto [start, length] = selectionOf(field);
    auto& store = controller_.model().store();
    if (text.isEmpty() && block.kind == BlockKind::illustration) {
        // Turning the brief into a paragraph would take its picture with it.
        controller_.addParagraphAfter(block.id);
        return;
    }
    // Return in an empty block of another kind changes that block instead of adding one, so a
    // second Return at the end of a quote leaves the quote.
    if (text.isEmpty() && block.kind != BlockKind::paragraph) {
        controller_.model().perform(
            [&] { store.blocks().update(block.id, std::nullopt, BlockKind::paragraph, true); });
        controller_.focusBlock(block.id, Caret::start());
        return;
    }
    // Only the text left of a bare caret has to be a scene break. With the caret at 3 in "***
    // Then", the rest is trimmed to "Then" and opens the new paragraph.
    if (length == 0 && block.kind == BlockKind::paragraph
        && BlockParser::isSceneBreak(text.left(start).toStdString())) {
        const auto rest = text.mid(start).toStdString();
        // Made ahead of the store call, so that its id is at hand for focusBlock.
        const auto paragraph = Block::make(BlockKind::paragraph, std::string(text::trimWhitespace(rest)));
        controller_.resignField();
        turnIntoSceneBreak(block.id, paragraph);
        controller_.focusBlock(paragraph.id, Caret::start());
        return;
    }
    auto kept = text;
    kept.remove(start, length);
    // A selection reaching the end counts as the end: in a text of 5, start 2 and length 3 give 5
    // >= 5.
    const bool atEnd = start + length >= text.size();
    controller_.resignField();
    std::optional<Block> made;
    const bool split = controller_.model().perform([&] {
        // The selection has to go first, so that start fits the stored text: with "two " selected
        // in "one two three", the store gets "one three" and splits it at 4.
        if (length > 0)
            store.blocks().update(block.id, kept.toStdString(), std::nullopt, true);
        made = store.blocks().split(block.id, start, kindAfterSplit(block.kind, atEnd));
    });
    if (split)
        controller_.focusBlock(made->id, Caret::start());
    else
        controller_.focusBlock(block.id, Caret::at(start));
}

void BlockKeyCommands::turnIntoSceneBreak(const std::string& blockID, const Block& paragraph)
{
    auto& store = controller_.model().store();
    controller_.model().perform([&] {
        // The old block keeps its id while it becomes the break, so the paragraph can be placed
        // after it by that id.
        store.blocks().update(blockID, std::nullopt, BlockKind::sceneBreak, true);
        store.blocks().insertAfter({paragraph}, blockID);
    });
}

// Expects a bare caret at position 0, which the key filter checks. A block with text joins the one
// before it; an empty one is deleted, even the first, as long as the section has another block.
bool BlockKeyCommands::backspaceAtStart(BlockTextEdit& field, const Block& block)
{
    const auto all = controller_.blocks();
    const auto found = indexByID(all, block.id);
    // An illustration that has its picture is neither joined nor deleted here, even when its text
    // is empty.
    if (!found || hasPicture(block))
        return false;
    const std::size_t index = *found;
    if (field.textLength() > 0) {
        if (index == 0)
            return false;
        controller_.resignField();
        std::optional<JoinPoint> joined;
        // perform runs first and fills joined, so the order of this condition matters. A failed
        // call and an empty answer end alike: the caret goes back and the field gets the key.
        if (!controller_.model().perform(
                [&] { joined = controller_.model().store().blocks().joinWithPrevious(block.id); })
            || !joined) {
            controller_.focusBlock(block.id, Caret::start());
            return false;
        }
        controller_.focusBlock(joined->blockID, Caret::at(joined->offset));
        return true;
    }
    if (all.size() == 1)
        return false;
    controller_.resignField();
    controller_.deleteBlock(block.id, true);
    return true;
}

bool BlockKeyCommands::moveToAdjacentBlock(const std::string& blockID, bool forwards)
{
    const auto all = controller_.blocks();
    const auto found = indexByID(all, blockID);
    if (!found)
        return false;
    const std::size_t index = *found;
    if (forwards) {
        // Blocks that hold no text are stepped over, so one key press may pass several.
        for (auto i = index + 1; i < all.size(); ++i) {
            if (holdsText(all[i].kind)) {
                controller_.focusBlock(all[i].id, Caret::start());
                return true;
            }
        }
        return false;
    }
    // The test comes before the decrement, which keeps the unsigned index from wrapping: from 2 it
    // visits 1 and 0, from 0 nothing.
    for (auto i = index; i-- > 0;) {
        if (holdsText(all[i].kind)) {
            controller_.focusBlock(all[i].id, Caret::end());
            return true;
        }
    }
    return false;
}

bool BlockKeyCommands::paste(BlockTextEdit& field, const QMimeData& copied)
{
    // The store holds what the field shows before the paste reads it.
    field.syncToStore();
    const auto block = controller_.sectionBlock(field.blockID());
    if (!block)
        return false;
    // A picture wins when the copy holds text as well, and a refused picture returns false without
    // trying that text here.
    if (auto picture = pastedPicture(copied))
        return pastePicture(field, *block, *picture);
    if (!copied.hasText())
        return false;
    const auto selection = selectionOf(field);
    auto plan = planBlockPaste(
        field.text(), selection.start, selection.length, block->kind, copied.text().toStdString());
    auto& typing = controller_.model().store().typing();
    if (!plan) {
        // Ordinary text for the field, as a typing step of its own.
        typing.endBurst();
        field.insertPlainText(copied.text());
        typing.endBurst();
        return true;
    }
    controller_.resignField();
    auto& store = controller_.model().store();
    // Caret offsets count UTF-16 units, while the plan's text is a UTF-8 string whose size() would
    // put the caret too far along after an accented letter.
    const auto kept = text::utf16Length(plan->text);
    const bool pasted = controller_.model().perform([&] {
        store.blocks().update(block->id, plan->text, plan->kind, true);
        store.blocks().insertAfter(plan->following, block->id);
    });
    if (!pasted)
        controller_.focusBlock(block->id, Caret::at(selection.start));
    else if (plan->caretBlockID)
        controller_.focusBlock(*plan->caretBlockID, Caret::at(plan->caretOffset));
    else
        controller_.focusBlock(block->id, Caret::at(kept));
    // True even when the store call failed, so that the field does not take the same text on its
    // own.
    return true;
}

bool BlockKeyCommands::pastePicture(
    BlockTextEdit& field, const Block& block, std::span<const std::uint8_t> picture)
{
    if (!controller_.picturesAllowed())
        return false;
    // A brief still without a picture takes this one itself, and its field keeps the focus; one
    // that has a picture gets a new illustration after it.
    if (block.kind == BlockKind::illustration && !block.image) {
        controller_.model().perform([&] { controller_.model().store().pictures().set(block.id, picture); });
        return true;
    }
    const auto selection = selectionOf(field);
    controller_.resignField();
    if (controller_.insertIllustration(illustrationPlace(block, selection), picture))
        return true;
    controller_.focusBlock(block.id, Caret::at(selection.start));
    return false;
}

void BlockKeyCommands::toggleEmphasis(BlockTextEdit& field, const QString& marker)
{
    const auto [start, length] = selectionOf(field);
    auto& typing = controller_.model().store().typing();
    typing.endBurst();
    // The qualified name is needed: inside the class, the method of the same name hides the free
    // function that works out the new text.
    field.replaceText(vellory::app::toggleEmphasis(field.text(), start, length, marker));
    typing.endBurst();
}

void BlockKeyCommands::insertIllustrationAtCaret(BlockTextEdit& field, const Block& block)
{
    // This refusal comes before the focus is touched, so no caret has to be restored; the one
    // below follows resignField and must put it back.
    if (!controller_.picturesAllowed()) {
        playRefusalSound();
        return;
    }
    const auto selection = selectionOf(field);
    controller_.resignField();
    if (!controller_.insertIllustration(illustrationPlace(block, selection))) {
        playRefusalSound();
        controller_.focusBlock(block.id, Caret::at(selection.start));
    }
}

} // namespace vellory::app
