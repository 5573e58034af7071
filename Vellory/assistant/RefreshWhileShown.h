#pragma once

#include "platform/tasks/TaskGroup.h"

#include <QObject>

class QWidget;

namespace vellory {
class AssistantService;
}

namespace vellory::app {

// Keeps a view's assistant data current: each time the view comes on screen the service refreshes,
// and a refresh it started is cancelled when the view leaves the screen (or goes) before it ends.
class RefreshWhileShown : public QObject {
    Q_OBJECT

public:
    RefreshWhileShown(AssistantService& service, QWidget& view);
    ~RefreshWhileShown() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AssistantService& service_;
    TaskHandle refresh_;
};

} // namespace vellory::app
