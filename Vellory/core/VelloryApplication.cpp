#include "core/VelloryApplication.h"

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

} // namespace vellory::app
