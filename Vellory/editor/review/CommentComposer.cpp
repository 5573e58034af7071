/*
 * Lets the user write a new comment on one block, with the draft held by the controller rather
 * than by the card. Typing copies the field's text to the controller, and commentDraftChanged
 * brings the controller's draft back through showDraft, which also sets whether Add is enabled.
 * The buttons and the field's key signals lead to the same submit and cancel, and focus changes in
 * the field are reported to the controller as the page's focus. The controller is held by a
 * guarded pointer and tested before use, since it may be gone before the card.
 */
#include "editor/review/CommentComposer.h"

#include "core/AppModel.h"
#include "core/EditorSettings.h"
#include "editor/blocks/BlockEditorController.h"
#include "platform/text/Text.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"

#include <QLabel>
#include <QTextDocument>

namespace vellory::app {

CommentComposer::CommentComposer(BlockEditorController& controller, std::string blockID, QWidget* parent)
    : ReviewFrame(QStringLiteral("New comment"), Palette::yellow(), parent)
    , controller_(&controller)
    , blockID_(std::move(blockID))
    , field_(new ComposerField(this))
    , hint_(plainLabel(QStringLiteral("Return adds · Esc cancels"), this))
    , add_(new PillButton(QStringLiteral("Add"), true, QStringLiteral("plus"), this))
    , cancel_(new PillButton(QStringLiteral("Cancel"), false, QStringLiteral("xmark"), this))
{
    setTitle(QStringLiteral("New comment"),
        qtText(EditorSettings::commentAuthorName(controller.model().defaults())));
    hint_->setFont(sansFont(11));
    Palette::setTextColor(*hint_, Palette::muted());
    addAction(add_);
    addAction(cancel_);
    addContent(field_);
    addContent(hint_);

    connect(add_, &PillButton::clicked, this, &CommentComposer::submit);
    connect(cancel_, &PillButton::clicked, this, &CommentComposer::cancel);
    connect(field_, &ComposerField::submitted, this, &CommentComposer::submit);
    connect(field_, &ComposerField::cancelled, this, &CommentComposer::cancel);
    // Field and controller update one another, and each direction compares before it writes, which
    // ends the loop. It also keeps the caret in place while typing, as setPlainText would send it
    // back to the start.
    connect(field_, &QTextEdit::textChanged, this, [this] {
        if (controller_ && field_->toPlainText() != controller_->commentDraft())
            controller_->setCommentDraft(field_->toPlainText());
    });
    connect(field_, &ComposerField::focused, this, [this](bool in, Qt::FocusReason reason) {
        if (!controller_)
            return;
        if (in) {
            controller_->setFocus(EditorFocus::comment(blockID_));
            return;
        }
        // The composer keeps the page's focus while a menu is open or another window is in front.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return;
        // Focus is given up only if the controller still assigns it to this composer. If another
        // field has claimed it in the meantime, that claim stands.
        if (controller_->focus() && controller_->focus()->isComment(blockID_))
            controller_->setFocus(std::nullopt);
    });
    connect(document(), &QTextDocument::contentsChanged, this, &CommentComposer::relayout);
    connect(&controller, &BlockEditorController::commentDraftChanged, this, &CommentComposer::showDraft);
    showDraft();
}

QTextDocument* CommentComposer::document() const
{
    return field_->document();
}

void CommentComposer::showDraft()
{
    if (!controller_)
        return;
    const auto& draft = controller_->commentDraft();
    if (field_->toPlainText() != draft)
        field_->setPlainText(draft);
    // A draft of spaces and line breaks trims to nothing and leaves Add disabled.
    add_->setEnabled(!text::trimWhitespaceAndNewlines(draft.toStdString()).empty());
}

void CommentComposer::focusField()
{
    field_->setFocus(Qt::OtherFocusReason);
    field_->moveCursor(QTextCursor::End);
}

void CommentComposer::submit()
{
    if (controller_)
        controller_->submitComment();
}

void CommentComposer::cancel()
{
    if (!controller_)
        return;
    // Read before the block id is cleared: ReviewCardList answers that change by moving the focus
    // to the row and hiding this card, after which the field would no longer have it.
    const bool hadFocus = field_->hasFocus();
    controller_->setCommentingBlockID(std::nullopt);
    controller_->setCommentDraft({});
    // The focus leaves the page's fields: the caret does not go back into the block.
    if (hadFocus && controller_)
        controller_->focusLater(std::nullopt);
}

} // namespace vellory::app
