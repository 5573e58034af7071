#pragma once

#include "editor/review/ReviewFrame.h"
#include "model/records/Comment.h"

class QLabel;

namespace vellory::app {

class AppModel;
class CardText;
class PillButton;

// A comment under its block: its author, when it was written relative to now, its text, and
// Resolve (Reopen for a resolved one) and Delete. A resolved comment is greyed: "Resolved", the
// rule's tint, its text in the secondary colour.
class CommentCard : public ReviewFrame {
    Q_OBJECT

public:
    CommentCard(AppModel& model, QWidget* parent = nullptr);

    void setComment(const Comment& comment);

    const std::string& commentID() const { return comment_.id; }
    CardText* text() const { return text_; }
    QLabel* date() const { return date_; }
    PillButton* resolveButton() const { return resolve_; }
    PillButton* reopenButton() const { return reopen_; }
    PillButton* deleteButton() const { return delete_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Says the date again; the card lays itself out again for it unless the caller does.
    void showDate(bool relayingOut = true);
    void setResolved(bool resolved);
    void remove();

    AppModel& model_;
    Comment comment_;
    CardText* text_;
    QLabel* date_;
    PillButton* resolve_;
    PillButton* reopen_;
    PillButton* delete_;
    QMetaObject::Connection clockConnection_;
    // While the comment is under a minute old and on the screen.
    QMetaObject::Connection secondsConnection_;
};

} // namespace vellory::app
