/*
 * Keeps undo and redo keys, and the history behind them, away from text fields so the window can
 * handle both.
 */
#include "widgets/WindowUndoKeys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QSignalBlocker>

namespace vellory::app {

bool isUndoOrRedoKey(const QKeyEvent& key)
{
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Y is tested separately because the platform's Redo binding need not include it.
    return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo)
        || (key.key() == Qt::Key_Y && modifiers == Qt::ControlModifier);
}

bool leaveUndoKeysToWindow(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !isUndoOrRedoKey(*static_cast<QKeyEvent*>(event)))
        return false;
    event->ignore();
    return true;
}

void keepNoOwnUndo(QLineEdit& edit)
{
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit] {
        if (!edit.isUndoAvailable() && !edit.isRedoAvailable())
            return;
        // Setting the text moves the caret to the end, so its place is saved first; the blocker
        // hides both moves from the edit's listeners.
        const int caret = edit.cursorPosition();
        const QSignalBlocker blocker(&edit);
        // Setting the text clears the history.
        edit.setText(edit.text());
        edit.setCursorPosition(caret);
    });
}

} // namespace vellory::app
