#include "core/VelloryApplication.h"

#include <QAbstractButton>

#include <cstdio>
#include <exception>

namespace vellory::app {

VelloryApplication::VelloryApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool VelloryApplication::notify(QObject* receiver, QEvent* event)
{
    if (!queue_.isMainThread())
        return QApplication::notify(receiver, event);
    if (event->type() == QEvent::Polish)
        keepClickFocusOff(receiver);
    queue_.eventStarted();
    bool handled = true;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Vellory: an action failed unexpectedly: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "Vellory: an action failed unexpectedly.\n");
    }
    queue_.eventFinished();
    return handled;
}

// A button takes the keyboard through Tab only: clicked, it leaves it where the author was typing,
// so that a space typed next never presses it again.
void VelloryApplication::keepClickFocusOff(QObject* receiver)
{
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    if (button && button->focusPolicy() == Qt::StrongFocus)
        button->setFocusPolicy(Qt::TabFocus);
}

} // namespace vellory::app
