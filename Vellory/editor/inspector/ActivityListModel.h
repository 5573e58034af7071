#pragma once

#include "editor/inspector/ActivityFacts.h"
#include "mcp/tools/ActivityEntry.h"
#include "platform/Subscription.h"
#include "widgets/CoalescedCall.h"

#include <QAbstractListModel>

#include <set>
#include <string>
#include <vector>

namespace vellory {
struct StoreChange;
}

namespace vellory::app {

class AppModel;

// The tool calls of the activity log, newest first: those that changed something or failed, and
// with reads shown those that only read too. Follows the log, the library and the open project,
// once per turn of the event loop however many notices came; a new call is inserted at the top
// and the calls the log let go are removed at the bottom, so the rows in between stay as they are.
// Typing into a block that is still there changes nothing here.
class ActivityListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        symbolRole = Qt::UserRole + 1,
        detailRole,
        failedRole,
        revealTargetRole,
    };

    struct Row {
        ActivityEntry entry;
        ActivityFacts facts;
        // The height last measured for the row, and at which width.
        mutable int measuredWidth = -1;
        mutable int measuredHeight = 0;
    };

    ActivityListModel(AppModel& model, bool showReads, QObject* parent = nullptr);

    bool showReads() const { return showReads_; }
    void setShowReads(bool show);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const Row& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }

    // Works in the notices that are waiting now, instead of on the next turn.
    void flush();
    // How many rows had their facts worked out: for the tests and the benchmark.
    std::uint64_t factsComputed() const { return factsComputed_; }

Q_SIGNALS:
    // The row's height may have changed.
    void rowResized(const QModelIndex& index);

private:
    void storeChanged(const StoreChange& change);
    void update();
    std::vector<const ActivityEntry*> visibleEntries() const;
    ActivityFacts factsOf(const ActivityContext& context, const ActivityEntry& entry);
    void refreshFacts();

    AppModel& model_;
    bool showReads_;
    std::vector<Row> rows_;
    bool logChanged_ = true;
    bool factsStale_ = false;
    std::uint64_t factsComputed_ = 0;
    CoalescedCall updateCall_;
    Subscription logSubscription_;
    Subscription storeSubscription_;
};

} // namespace vellory::app
