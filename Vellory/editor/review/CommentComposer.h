#pragma once

#include "editor/review/ComposerField.h"
#include "editor/review/ReviewFrame.h"

#include <QPointer>

#include <string>

class QLabel;
class QTextDocument;

namespace vellory::app {

class BlockEditorController;
class PillButton;

// The card in which the author writes a comment on a block. Its draft is the controller's, so it
// survives every redraw; "Add" is there only for a draft with something besides white space.
class CommentComposer : public ReviewFrame {
    Q_OBJECT

public:
    CommentComposer(BlockEditorController& controller, std::string blockID, QWidget* parent = nullptr);

    const std::string& blockID() const { return blockID_; }
    ComposerField* field() const { return field_; }
    PillButton* addButton() const { return add_; }
    PillButton* cancelButton() const { return cancel_; }
    // Takes the keyboard focus into the field.
    void focusField();
    // Closes it without adding; the caret does not go back into the block.
    void cancel();

private:
    QTextDocument* document() const;
    void showDraft();
    void submit();

    QPointer<BlockEditorController> controller_;
    std::string blockID_;
    ComposerField* field_;
    QLabel* hint_;
    PillButton* add_;
    PillButton* cancel_;
};

} // namespace vellory::app
