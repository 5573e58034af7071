#pragma once

#include "model/records/Project.h"
#include "platform/Subscription.h"

#include <QWidget>

class QLabel;

namespace vellory::app {
class CapsLabel;
}

namespace vellory::app {

class AppModel;

// The project's overview page in the detail pane. Until the overview takes this place it shows
// the project's kind, title and synopsis, following their changes.
class OverviewView : public QWidget {
    Q_OBJECT

public:
    OverviewView(AppModel& model, const Project& project, QWidget* parent = nullptr);

    const std::string& projectID() const { return projectID_; }

private:
    void show(const Project& project);

    std::string projectID_;
    CapsLabel* kind_;
    QLabel* title_;
    QLabel* synopsis_;
    Subscription storeSubscription_;
};

} // namespace vellory::app
