#pragma once

#include "platform/Subscription.h"
#include "shell/widgets/CoalescedCall.h"

#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vellory {
class UndoManager;
}

namespace vellory::app {

// The Edit menu's Undo and Redo: the window's undo manager, named after the step they would undo
// or redo ("Undo Move Section"). A focused text field with something of its own to undo or redo
// goes first, on the keys and in the menu.
class EditMenu : public QObject {
    Q_OBJECT

public:
    // Goes before the bar's View menu, or last when it has none. Watches the keys of `window` only.
    EditMenu(QMenuBar& bar, QWidget& window, QObject* parent = nullptr);

    void setUndoManager(std::shared_ptr<UndoManager> undoManager);

    QAction* undo() const { return undo_; }
    QAction* redo() const { return redo_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void perform(bool undoing);

    QWidget& window_;
    QMenu* menu_;
    QAction* undo_;
    QAction* redo_;
    std::shared_ptr<UndoManager> undoManager_;
    Subscription undoSubscription_;
    CoalescedCall update_;
};

} // namespace vellory::app
