#pragma once

#include "platform/Subscription.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QListView;
class QPushButton;

namespace vellory::app {

class ActivityDelegate;
class ActivityListModel;
class AppModel;
class InspectorGroup;

// The Activity tab: what MCP clients did, newest call first, one sentence each. Reads are listed
// only while "Reads" is on (a failed read always); a click on a call shows what it touched in the
// open project. "Clear" empties the log at once.
class ActivityPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* showReadsKey = "activityShowsReads";
    static constexpr int maximumRows = 500;

    explicit ActivityPanel(AppModel& model, QWidget* parent = nullptr);

    ActivityListModel& rows() const { return *rows_; }
    QListView* list() const { return list_; }
    QCheckBox* readsToggle() const { return reads_; }
    QPushButton* clearButton() const { return clear_; }
    QLabel* emptyText() const { return empty_; }
    InspectorGroup* group() const { return group_; }

private:
    void logChanged();
    void rowsChanged();
    void reveal(const QModelIndex& index);

    AppModel& model_;
    ActivityListModel* rows_;
    ActivityDelegate* delegate_;
    InspectorGroup* group_;
    QCheckBox* reads_;
    QPushButton* clear_;
    QLabel* empty_;
    QListView* list_;
    Subscription logSubscription_;
    Subscription defaultsSubscription_;
};

} // namespace vellory::app
