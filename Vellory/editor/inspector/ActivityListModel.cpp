/*
 * Keeps the rows of the activity list in step with the log, the library and the open project.
 * Notices only set a flag and schedule one update: logChanged_ means the set of rows may differ,
 * factsStale_ that the rows stand but their names, icons or targets may not. The update compares
 * the visible log entries with the rows by id and inserts or removes at the ends where it can,
 * resetting the model otherwise. Rows own copies of their entries, so they do not depend on the
 * log between updates.
 */
#include "editor/inspector/ActivityListModel.h"

#include "core/AppModel.h"
#include "mcp/tools/ToolRegistry.h"
#include "store/LibraryNotices.h"
#include "store/LibraryQueries.h"
#include "widgets/DateText.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"

#include <chrono>

namespace vellory::app {

ActivityListModel::ActivityListModel(AppModel& model, bool showReads, QObject* parent)
    : QAbstractListModel(parent)
    , model_(model)
    , showReads_(showReads)
    , updateCall_(*this, [this] { update(); })
{
    logSubscription_ = model_.registry().activity().subscribe([this] {
        logChanged_ = true;
        updateCall_.schedule();
    });
    storeSubscription_
        = model_.notices().subscribe([this](const StoreChange& change) { storeChanged(change); });
    connect(&model_, &AppModel::projectIDChanged, this, [this] {
        factsStale_ = true;
        updateCall_.schedule();
    });
    // Run directly rather than scheduled: logChanged_ starts out true, so the rows are there as
    // soon as the model is built.
    update();
}

void ActivityListModel::setShowReads(bool show)
{
    if (show == showReads_)
        return;
    showReads_ = show;
    // The log is the same but other entries of it are visible now, so the rows have to be compared
    // again.
    logChanged_ = true;
    updateCall_.schedule();
}

void ActivityListModel::storeChanged(const StoreChange& change)
{
    // With no rows there is nothing to go stale: rows added later get their facts worked out on
    // insertion.
    if (change.property != StoreChange::Property::projects || rows_.empty())
        return;
    // A block edited in place (typing above all) renames nothing and moves nothing: the names,
    // icons and targets only change when it has gone.
    const auto& scope = change.scope;
    if (scope.sectionID && scope.blockID && model_.queries().holds(*scope.blockID))
        return;
    factsStale_ = true;
    updateCall_.schedule();
}

void ActivityListModel::flush()
{
    if (!updateCall_.isScheduled())
        return;
    // Cancelled first, so the same notices are not worked in a second time on the next turn.
    updateCall_.cancel();
    update();
}

int ActivityListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ActivityListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto& shown = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return qtText(shown.facts.sentence);
    case Qt::ToolTipRole:
        return plainToolTip(qtText(shown.entry.tool) + QStringLiteral(" \u00B7 ")
            + shortTimeText(std::chrono::time_point_cast<std::chrono::system_clock::duration>(shown.entry.date)));
    case symbolRole:
        return qtText(shown.facts.symbol);
    case detailRole:
        // An invalid variant stands for "none"; the delegate and the panel test for it with
        // isValid().
        return shown.facts.detail ? QVariant(qtText(*shown.facts.detail)) : QVariant();
    case failedRole:
        return shown.facts.failed;
    case revealTargetRole:
        return shown.facts.revealTarget ? QVariant(qtText(*shown.facts.revealTarget)) : QVariant();
    default:
        return {};
    }
}

// Walks the log backwards to put the newest call first. The pointers lead into the log's own
// entries, so they must be used before the log changes; update() copies what it keeps.
std::vector<const ActivityEntry*> ActivityListModel::visibleEntries() const
{
    const auto& entries = model_.registry().activity().entries();
    std::vector<const ActivityEntry*> kept;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (showReads_ || !it->readOnly || it->error)
            kept.push_back(&*it);
    return kept;
}

ActivityFacts ActivityListModel::factsOf(const ActivityContext& context, const ActivityEntry& entry)
{
    ++factsComputed_;
    return context.facts(entry);
}

void ActivityListModel::update()
{
    if (logChanged_) {
        // Cleared before the work, so a notice that arrives while the views are being told sets it
        // again and is not lost.
        logChanged_ = false;
        const auto kept = visibleEntries();
        const ActivityContext context(model_.queries(), model_.projectID());
        // The rows shown are the newest kept ones: new calls come on top and old ones leave at the
        // bottom. Anything else (reads shown or hidden, the log cleared) lists the rows anew.
        std::size_t added = kept.size();
        // Looks for the current top row among the visible entries; those before it are new. If it
        // is not there, added stays at kept.size(), which asks for a reset unless there were no
        // rows at all.
        if (!rows_.empty()) {
            added = kept.size();
            for (std::size_t index = 0; index < kept.size(); ++index)
                if (kept[index]->id == rows_.front().entry.id) {
                    added = index;
                    break;
                }
        }
        bool follows = added < kept.size() || rows_.empty();
        std::size_t survivors = 0;
        if (follows && !rows_.empty()) {
            while (survivors < rows_.size() && added + survivors < kept.size()
                && rows_[survivors].entry.id == kept[added + survivors]->id)
                ++survivors;
            // Rows 5 4 3 2 against entries 7 6 5 4 3 give added 2 and survivors 3, and 2 + 3 = 5
            // entries are accounted for: row 2 goes, 7 and 6 come in. If a read turns up between 5
            // and 4, the run stops at one survivor and the list is reset.
            follows = added + survivors == kept.size();
        }
        if (!follows) {
            beginResetModel();
            rows_.clear();
            for (const auto* entry : kept)
                rows_.push_back(Row {*entry, factsOf(context, *entry)});
            endResetModel();
        } else {
            // The bottom goes before the top is filled, while survivors is still a valid row
            // number; the last row is inclusive.
            if (survivors < rows_.size()) {
                beginRemoveRows({}, static_cast<int>(survivors), static_cast<int>(rows_.size()) - 1);
                rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(survivors), rows_.end());
                endRemoveRows();
            }
            if (added > 0) {
                // The facts are worked out before beginInsertRows, so only the insertion itself
                // happens between begin and end.
                std::vector<Row> fresh;
                fresh.reserve(added);
                for (std::size_t index = 0; index < added; ++index)
                    fresh.push_back(Row {*kept[index], factsOf(context, *kept[index])});
                beginInsertRows({}, 0, static_cast<int>(added) - 1);
                rows_.insert(rows_.begin(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
                endInsertRows();
            }
        }
    }
    // Comes after the log's part, so no facts are worked out for rows that have just left.
    if (factsStale_) {
        factsStale_ = false;
        refreshFacts();
    }
}

void ActivityListModel::refreshFacts()
{
    const ActivityContext context(model_.queries(), model_.projectID());
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        auto& shown = rows_[index];
        auto facts = factsOf(context, shown.entry);
        if (facts == shown.facts)
            continue;
        // Only these two texts decide the height. A new icon or target needs a repaint but no new
        // measurement.
        const bool resized = facts.sentence != shown.facts.sentence || facts.detail != shown.facts.detail;
        shown.facts = std::move(facts);
        const auto changed = this->index(static_cast<int>(index));
        if (resized) {
            // Has to be forgotten before the signal, or a view that measures in response would get
            // the old height back.
            shown.measuredWidth = -1;
            Q_EMIT rowResized(changed);
        }
        Q_EMIT dataChanged(changed, changed);
    }
}

} // namespace vellory::app
