// The keyboard commands of the block fields, on the controller.

#include "core/AppModel.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockKeyFilter.h"
#include "editor/blocks/BlockPaste.h"
#include "editor/blocks/BlockTextEdit.h"
#include "editor/blocks/Emphasis.h"
#include "editor/blocks/PicturePaste.h"
#include "editor/blocks/RefusalSound.h"
#include "mcp/tools/BlockParser.h"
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
    const auto cursor = field.textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// Where an illustration made at the selection's end goes: inside prose, after a brief.
BlockPlacement illustrationPlace(const Block& block, const Selection& selection)
{
    if (holdsText(block.kind) && block.kind != BlockKind::illustration)
        return BlockPlacement::inside(block.id, selection.start + selection.length);
    return BlockPlacement::after(block.id);
}

bool hasPicture(const Block& block)
{
    return block.kind == BlockKind::illustration && block.image.has_value();
}

} // namespace

void BlockEditorController::installKeyFilter()
{
    keyFilter_->setActive(true);
}

void BlockEditorController::removeKeyFilter()
{
    keyFilter_->setActive(false);
}

void BlockEditorController::resignField()
{
    applyFocus_(std::nullopt);
}

void BlockEditorController::splitAtCaret(BlockTextEdit& field, const Block& block)
{
    const auto text = field.text();
    const auto [start, length] = selectionOf(field);
    auto& store = model_.store();
    if (text.isEmpty() && block.kind == BlockKind::illustration) {
        // Turning the brief into a paragraph would take its picture with it.
        addParagraphAfter(block.id);
        return;
    }
    if (text.isEmpty() && block.kind != BlockKind::paragraph) {
        model_.perform([&] { store.blocks().update(block.id, std::nullopt, BlockKind::paragraph, true); });
        focusBlock(block.id, Caret::start());
        return;
    }
    if (length == 0 && block.kind == BlockKind::paragraph
        && BlockParser::isSceneBreak(text.left(start).toStdString())) {
        const auto rest = text.mid(start).toStdString();
        const auto paragraph = Block::make(BlockKind::paragraph, std::string(text::trimWhitespace(rest)));
        resignField();
        turnIntoSceneBreak(block.id, paragraph);
        focusBlock(paragraph.id, Caret::start());
        return;
    }
    auto kept = text;
    kept.remove(start, length);
    const bool atEnd = start + length >= text.size();
    resignField();
    std::optional<Block> made;
    const bool split = model_.perform([&] {
        if (length > 0)
            store.blocks().update(block.id, kept.toStdString(), std::nullopt, true);
        made = store.blocks().split(block.id, start, kindAfterSplit(block.kind, atEnd));
    });
    if (split)
        focusBlock(made->id, Caret::start());
    else
        focusBlock(block.id, Caret::at(start));
}

void BlockEditorController::turnIntoSceneBreak(const std::string& blockID, const Block& paragraph)
{
    auto& store = model_.store();
    model_.perform([&] {
        store.blocks().update(blockID, std::nullopt, BlockKind::sceneBreak, true);
        store.blocks().insertAfter({paragraph}, blockID);
    });
}

bool BlockEditorController::backspaceAtStart(BlockTextEdit& field, const Block& block)
{
    const auto all = blocks();
    std::size_t index = 0;
    while (index < all.size() && all[index].id != block.id)
        ++index;
    if (index == all.size() || hasPicture(block))
        return false;
    if (field.textLength() > 0) {
        if (index == 0)
            return false;
        resignField();
        std::optional<JoinPoint> joined;
        if (!model_.perform([&] { joined = model_.store().blocks().joinWithPrevious(block.id); })
            || !joined) {
            focusBlock(block.id, Caret::start());
            return false;
        }
        focusBlock(joined->blockID, Caret::at(joined->offset));
        return true;
    }
    if (all.size() == 1)
        return false;
    resignField();
    deleteBlock(block.id, true);
    return true;
}

bool BlockEditorController::moveToAdjacentBlock(const std::string& blockID, bool forwards)
{
    const auto all = blocks();
    std::size_t index = 0;
    while (index < all.size() && all[index].id != blockID)
        ++index;
    if (index == all.size())
        return false;
    if (forwards) {
        for (auto i = index + 1; i < all.size(); ++i) {
            if (holdsText(all[i].kind)) {
                focusBlock(all[i].id, Caret::start());
                return true;
            }
        }
        return false;
    }
    for (auto i = index; i-- > 0;) {
        if (holdsText(all[i].kind)) {
            focusBlock(all[i].id, Caret::end());
            return true;
        }
    }
    return false;
}

bool BlockEditorController::paste(BlockTextEdit& field, const QMimeData& copied)
{
    // The store holds what the field shows before the paste reads it.
    field.syncToStore();
    const auto block = sectionBlock(field.blockID());
    if (!block)
        return false;
    if (auto picture = pastedPicture(copied))
        return pastePicture(field, *block, *picture);
    if (!copied.hasText())
        return false;
    const auto selection = selectionOf(field);
    auto plan = planBlockPaste(
        field.text(), selection.start, selection.length, block->kind, copied.text().toStdString());
    auto& typing = model_.store().typing();
    if (!plan) {
        // Ordinary text for the field, as a typing step of its own.
        typing.endBurst();
        field.insertPlainText(copied.text());
        typing.endBurst();
        return true;
    }
    resignField();
    auto& store = model_.store();
    const auto kept = text::utf16Length(plan->text);
    const bool pasted = model_.perform([&] {
        store.blocks().update(block->id, plan->text, plan->kind, true);
        store.blocks().insertAfter(plan->following, block->id);
    });
    if (!pasted)
        focusBlock(block->id, Caret::at(selection.start));
    else if (plan->caretBlockID)
        focusBlock(*plan->caretBlockID, Caret::at(plan->caretOffset));
    else
        focusBlock(block->id, Caret::at(kept));
    return true;
}

bool BlockEditorController::pastePicture(
    BlockTextEdit& field, const Block& block, std::span<const std::uint8_t> picture)
{
    if (!picturesAllowed())
        return false;
    if (block.kind == BlockKind::illustration && !block.image) {
        model_.perform([&] { model_.store().pictures().set(block.id, picture); });
        return true;
    }
    const auto selection = selectionOf(field);
    resignField();
    if (insertIllustration(illustrationPlace(block, selection), picture))
        return true;
    focusBlock(block.id, Caret::at(selection.start));
    return false;
}

void BlockEditorController::toggleEmphasis(BlockTextEdit& field, const QString& marker)
{
    const auto [start, length] = selectionOf(field);
    auto& typing = model_.store().typing();
    typing.endBurst();
    field.replaceText(vellory::app::toggleEmphasis(field.text(), start, length, marker));
    typing.endBurst();
}

void BlockEditorController::insertIllustrationAtCaret(BlockTextEdit& field, const Block& block)
{
    if (!picturesAllowed()) {
        playRefusalSound();
        return;
    }
    const auto selection = selectionOf(field);
    resignField();
    if (!insertIllustration(illustrationPlace(block, selection))) {
        playRefusalSound();
        focusBlock(block.id, Caret::at(selection.start));
    }
}

} // namespace vellory::app
