#pragma once

#include "model/records/Block.h"

#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace vellory::app {

class BlockColumn;
class BlockEditorController;

// Keeps the keyboard with the author through an undo or a redo that takes away the block the caret
// is in (the paragraph an undone split, Insert Paragraph Below or paste made): once the step is
// done, the caret goes to the block it left nearest to where the caret was (CaretRefuge.h), or to
// "Start writing…" when the section has no block left, and the author types on. A client's change
// is no undo: the caret stays with the page, so that no key meant for the block lands in another.
//
// A step's changes come as several notices, each of which the page follows at once: the blocks and
// the focused block are noted at the first, as they were before the step.
class UndoCaret : public QObject {
    Q_OBJECT

public:
    UndoCaret(BlockEditorController& controller, const BlockColumn& column);

    // Before the page follows a notice of the store.
    void noticeComing();

private:
    void stepDone();

    struct Before {
        std::vector<Block> blocks;
        std::string focusedID;
    };

    BlockEditorController& controller_;
    const BlockColumn& column_;
    std::optional<Before> before_;
};

} // namespace vellory::app
