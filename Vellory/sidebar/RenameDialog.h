#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vellory::app {

// A small window-modal dialog that asks for a new title: its field (placeholder "Title") starts
// with the current one; "Rename" accepts, "Cancel" and Escape do nothing.
class RenameDialog : public QDialog {
    Q_OBJECT

public:
    RenameDialog(const QString& heading, const QString& title, QWidget* parent);

    QLineEdit* field() const { return field_; }
    QPushButton* renameButton() const { return rename_; }
    QString title() const;

private:
    QLineEdit* field_;
    QPushButton* rename_;
};

} // namespace vellory::app
