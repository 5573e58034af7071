#pragma once

class QEvent;
class QKeyEvent;
class QLineEdit;

namespace vellory::app {

// Undo and Redo (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y): the window's own, which undo through the store.
bool isUndoOrRedoKey(const QKeyEvent& key);
// For a text field's event(): true when the event is the shortcut check of Undo or Redo, which
// the field would otherwise claim for an undo stack of its own; the event is then ignored, so the
// window's actions receive the keys.
bool leaveUndoKeysToWindow(QEvent* event);
// A line edit keeps an undo history of its own, which cannot be switched off and which the
// window's Edit menu would undo first: this clears it after every edit, the caret kept, so that
// Undo always reaches the store.
void keepNoOwnUndo(QLineEdit& edit);

} // namespace vellory::app
