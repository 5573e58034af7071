#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/Project.h"
#include "platform/Subscription.h"

#include <QWidget>

class QLabel;

namespace vellory::app {
class CapsLabel;
}

namespace vellory::app {

class AppModel;

// A story-bible entry's page in the detail pane, opened with its delete confirmation off and no
// field focused. Until the story bible takes this place it shows the entry's kind, name and
// summary, following their changes.
class EntryView : public QWidget {
    Q_OBJECT

public:
    EntryView(AppModel& model, const Project& project, const CodexEntry& entry, QWidget* parent = nullptr);

    const std::string& entryID() const { return entryID_; }

private:
    void show(const CodexEntry& entry);

    std::string projectID_;
    std::string entryID_;
    CapsLabel* kind_;
    QLabel* name_;
    QLabel* summary_;
    Subscription storeSubscription_;
};

} // namespace vellory::app
