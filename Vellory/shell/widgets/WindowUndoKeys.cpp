/*
 * Recognises the undo and redo keys and declines Qt's ShortcutOverride for them.
 */
#include "shell/widgets/WindowUndoKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace vellory::app {

bool isUndoOrRedoKey(const QKeyEvent& key)
{
    // Ctrl+Y is tested separately because the platform's Redo binding may not include it.
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo)
        || (key.key() == Qt::Key_Y && modifiers == Qt::ControlModifier);
}

bool leaveUndoKeysToWindow(QEvent* event)
{
    // The type is checked first, since the cast holds only for key events.
    if (event->type() != QEvent::ShortcutOverride || !isUndoOrRedoKey(*static_cast<QKeyEvent*>(event)))
        return false;
    event->ignore();
    return true;
}

} // namespace vellory::app
