#pragma once

#include "core/QtMainQueue.h"

#include <QApplication>

namespace vellory::app {

// The application object: Qt's, plus the main queue whose tasks are its events. It marks where the
// delivery of each event on the main thread begins and ends, and keeps exceptions from unwinding
// through Qt's event loop (which cannot take them): an exception a handler let through is reported
// on standard error and the event counts as handled. Buttons take the keyboard focus through Tab
// only, never from a click.
class VelloryApplication : public QApplication {
    Q_OBJECT

public:
    VelloryApplication(int& argc, char** argv);

    static VelloryApplication* instance()
    {
        return static_cast<VelloryApplication*>(QCoreApplication::instance());
    }

    QtMainQueue& mainQueue() { return queue_; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    static void keepClickFocusOff(QObject* receiver);

    QtMainQueue queue_;
};

} // namespace vellory::app
