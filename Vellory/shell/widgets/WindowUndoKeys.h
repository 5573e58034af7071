#pragma once

class QEvent;
class QKeyEvent;

namespace vellory::app {

// Undo and Redo (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y): the window's own, which undo through the store.
bool isUndoOrRedoKey(const QKeyEvent& key);
// For a text field's event(): true when the event is the shortcut check of Undo or Redo, which
// the field would otherwise claim for an undo stack of its own; the event is then ignored, so the
// window's actions receive the keys.
bool leaveUndoKeysToWindow(QEvent* event);

} // namespace vellory::app
