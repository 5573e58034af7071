#pragma once

#include <QMessageBox>

class QPushButton;

namespace vellory::app {

// The window's alerts and confirmations: window-modal (open(), never a nested event loop), their
// title also set over the message, the message always plain text (it may quote titles and
// names from anywhere), deleted once closed. Connect `finished` to clear whatever presented it:
// it comes for every way of closing.
namespace Alert {

// What every sheet and alert of a window is: window-modal and transient for the window (so the
// window manager keeps it on top of it), opened wholly on the screen centred over the window
// (ScreenFit::keepOnScreen), deleted once closed, a title bar with a close button only, titled by
// what it asks ("New Project", "Delete Section").
void prepareDialog(QDialog& dialog, const QString& windowTitle);

// The window title is the title over the message unless given: a question like
// "Delete “Chapter 1”?" is titled by its command, "Delete Section".
QMessageBox* make(
    QWidget* window, const QString& title, const QString& message, const QString& windowTitle = {});
void setMessage(QMessageBox& box, const QString& message);

// The answers of a question: its confirming button, which Return presses, then Cancel, which
// Escape presses.
QPushButton* addAnswers(
    QMessageBox& box, const QString& confirm, QMessageBox::ButtonRole role = QMessageBox::AcceptRole);
// The answers of a deletion's confirmation: its deleting button, then Cancel, which both Return
// and Escape press, so that nothing is deleted by a key pressed too soon.
QPushButton* addDeletionAnswers(QMessageBox& box, const QString& remove);

// A sheet whose content was made before it was put in its dialog, once it is in it and before it
// opens: the push button the content made its default is the dialog's (Qt forgets a default made
// before its dialog, and the first button of the sheet would take Return), and the focus starts
// in the first field (a line, a number or a list to choose from), so that typing goes there.
void settleSheet(QDialog& sheet);
QString message(const QMessageBox& box);

} // namespace Alert

} // namespace vellory::app
