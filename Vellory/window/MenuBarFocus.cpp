#include "window/MenuBarFocus.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace vellory::app {

MenuBarFocus::MenuBarFocus(QMenuBar& bar)
    : QObject(&bar)
    , bar_(bar)
{
    bar.installEventFilter(this);
    for (auto* action : bar.actions())
        follow(action->menu());
}

void MenuBarFocus::follow(QMenu* menu)
{
    if (!menu)
        return;
    // Installed again, a filter is still called once.
    menu->removeEventFilter(this);
    menu->installEventFilter(this);
}

bool MenuBarFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &bar_) {
        if (event->type() == QEvent::ActionAdded)
            follow(static_cast<QActionEvent*>(event)->action()->menu());
        return false;
    }
    if (event->type() == QEvent::Show) {
        auto* focused = QApplication::focusWidget();
        if (focused && focused != &bar_ && !qobject_cast<QMenu*>(focused))
            typing_ = focused;
    } else if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
        // Once the menu has closed and put the menu bar in charge of the keyboard.
        QMetaObject::invokeMethod(this, &MenuBarFocus::giveBack, Qt::QueuedConnection);
    }
    return false;
}

void MenuBarFocus::giveBack()
{
    if (QApplication::activePopupWidget())
        return;
    if (bar_.hasFocus()) {
        // The menu bar's own way out of its keyboard mode, which clears its highlight.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar_, &escape);
    }
    if (typing_ && typing_->isVisible() && typing_->isEnabled() && typing_->window()->isActiveWindow())
        typing_->setFocus(Qt::MenuBarFocusReason);
}

} // namespace vellory::app
