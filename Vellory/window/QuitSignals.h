#pragma once

#include <QObject>

class QSocketNotifier;

namespace vellory::app {

// SIGTERM and SIGINT end the application through its event loop, like choosing Quit, so that the
// unsaved changes are written on the way out. The handler only writes a byte to a pipe; the loop
// reads it and quits. One per process.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

Q_SIGNALS:
    void quitRequested();

private:
    void drain();

    int fds_[2] {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vellory::app
