#pragma once

#include "platform/Subscription.h"
#include "widgets/CoalescedCall.h"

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

// The Edit menu. Undo and Redo: the window's undo manager, named after the step they would undo or
// redo ("Undo Move Section"); a focused text field with something of its own to undo or redo goes
// first, on the keys and in the menu. Cut, Copy, Paste and Select All act on the focused text field
// as its own keys do (a block's field pastes through its paste of blocks), and are greyed out when
// there is nothing for them to act on.
class EditMenu : public QObject {
    Q_OBJECT

public:
    // Goes before the bar's View menu, or last when it has none. Watches the keys of `window` only.
    EditMenu(QMenuBar& bar, QWidget& window, QObject* parent = nullptr);

    void setUndoManager(std::shared_ptr<UndoManager> undoManager);

    QAction* undo() const { return undo_; }
    QAction* redo() const { return redo_; }
    QAction* cut() const { return cut_; }
    QAction* copy() const { return copy_; }
    QAction* paste() const { return paste_; }
    QAction* selectAll() const { return selectAll_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void perform(bool undoing);
    // The text field that has the focus in the window, if one has.
    QWidget* focusedField() const;

    QWidget& window_;
    QMenu* menu_;
    QAction* undo_;
    QAction* redo_;
    QAction* cut_;
    QAction* copy_;
    QAction* paste_;
    QAction* selectAll_;
    std::shared_ptr<UndoManager> undoManager_;
    Subscription undoSubscription_;
    CoalescedCall update_;
};

} // namespace vellory::app
