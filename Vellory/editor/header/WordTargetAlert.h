#pragma once

#include "editor/header/WordTargetText.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vellory::app {

// The alert that asks for a section's word target: the field holds the current target, "Set"
// hands over what the field reads as (and closes, unless the text is unreadable: then it stays
// open with the text as typed and says what it needs), "Cancel" only closes. Window-modal; deleted once closed.
class WordTargetAlert : public QDialog {
    Q_OBJECT

public:
    WordTargetAlert(const QString& kindLabel, std::optional<std::int64_t> target, QWidget* parent);

    QLineEdit* field() const { return field_; }
    QPushButton* setButton() const { return set_; }
    QPushButton* cancelButton() const { return cancel_; }
    QString message() const;
    // Shown once "Set" met a text it cannot read.
    QLabel* problem() const { return problem_; }

Q_SIGNALS:
    // What "Set" read: a number of words, or none to remove the target.
    void chosen(std::optional<std::int64_t> target);

private:
    void submit();

    QLineEdit* field_;
    QLabel* problem_;
    QPushButton* set_;
    QPushButton* cancel_;
    QString message_;
};

} // namespace vellory::app
