/*
 * Moves the caret when an undo or redo removes the block it was in. noticeComing copies the page's
 * blocks at the first notice of a step, and stepDone, queued on the event loop, compares that copy
 * with the blocks that are left.
 */
#include "editor/page/UndoCaret.h"

#include "core/AppModel.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/page/BlockColumn.h"
#include "editor/page/CaretRefuge.h"
#include "model/records/IndexByID.h"
#include "platform/UndoManager.h"
#include "store/LibraryStore.h"

#include <QTimer>

#include <algorithm>

namespace vellory::app {

UndoCaret::UndoCaret(BlockEditorController& controller, const BlockColumn& column)
    : controller_(controller)
    , column_(column)
{
}

void UndoCaret::noticeComing()
{
    // Later notices of the same step find the page already partly changed, so the first copy
    // stands.
    if (before_)
        return;
    const auto undoManager = controller_.model().store().undoManager();
    const auto& focus = controller_.focus();
    if (!undoManager || !(undoManager->isUndoing() || undoManager->isRedoing()) || !focus
        || focus->kind() != EditorFocus::Kind::block)
        return;
    Before before {{}, focus->blockID()};
    before.blocks.reserve(column_.size());
    for (std::size_t index = 0; index < column_.size(); ++index)
        before.blocks.push_back(column_.block(index));
    before_ = std::move(before);
    // The step's actions all run within the task that undoes it.
    QTimer::singleShot(0, this, &UndoCaret::stepDone);
}

void UndoCaret::stepDone()
{
    // Emptied on every path, or the next step could not be noted.
    const auto before = std::exchange(before_, std::nullopt);
    if (!before)
        return;
    const auto blocks = controller_.blocks();
    const auto& focusedID = before->focusedID;
    if (indexByID(blocks, focusedID))
        return;
    const auto gone = std::find_if(before->blocks.begin(), before->blocks.end(),
        [&](const Block& block) { return block.id == focusedID; });
    if (gone == before->blocks.end())
        return;
    // The place the lost block had in the old order: with A, B, C before and B gone, the search
    // starts from 1.
    const auto index = static_cast<std::size_t>(gone - before->blocks.begin());
    if (const auto refuge = CaretRefuge::find(before->blocks, index, blocks)) {
        const auto& block = blocks[*indexByID(blocks, refuge->blockID)];
        controller_.focusBlock(refuge->blockID, Caret::at(refuge->offsetIn(block.text.str())));
    } else if (blocks.empty()) {
        // With blocks left but no refuge found, the focus is not touched.
        controller_.focusLater(EditorFocus::placeholder());
    }
}

} // namespace vellory::app
