#pragma once

#include "model/records/Block.h"

class QMenu;
class QWidget;

namespace vellory::app {

class BlockEditorController;

// The menu of a block's kind button, made from the values of the moment it opens: the kinds (the
// block's own checked; "Illustration brief" left out of another kind's list while the project's
// pictures are switched off), "Add Comment" for a block that holds text, the assistant's submenu,
// "Insert Paragraph Below", "Insert Illustration Below" while pictures are allowed, "Move Up",
// "Move Down" and "Delete Block".
//
// Its items act on the block's identifier through the controller, which they reach only while it
// exists; a failure of the store ends in the model's actionError.
QMenu* makeBlockMenu(BlockEditorController& controller, const Block& block, QWidget* parent);

} // namespace vellory::app
