/*
 * Matches a layout's widgets to a list of ids in two passes: first rows that are gone are deleted,
 * then the ids are walked in order, making or moving rows where needed. A wish for focus is kept
 * until its target is found.
 */
#include "widgets/KeyedRows.h"

#include <QBoxLayout>

#include <algorithm>
#include <set>

namespace vellory::app {

KeyedRows::KeyedRows(QBoxLayout& layout, int first)
    : layout_(layout)
    , first_(first)
{
}

void KeyedRows::apply(const std::vector<std::string>& ids, const Make& make, const Update& update)
{
    const std::set<std::string> wanted(ids.cbegin(), ids.cend());
    for (auto it = rows_.begin(); it != rows_.end();) {
        // The pointer is null when the widget was deleted elsewhere; dropping the entry lets the
        // second pass make it anew.
        if (wanted.count(it->first) == 0 || it->second.isNull()) {
            if (it->second) {
                layout_.removeWidget(it->second);
                delete it->second.data();
            }
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    order_.clear();
    int position = first_;
    for (const auto& id : ids) {
        if (rows_.count(id) != 0 && std::find(order_.cbegin(), order_.cend(), id) != order_.cend())
            continue; // an id given twice keeps its first place
        auto& row = rows_[id];
        if (!row)
            row = make(id);
        // Only misplaced rows move: from a, b, c to c, a, b, only c is taken out and put back.
        if (layout_.indexOf(row) != position) {
            layout_.removeWidget(row);
            layout_.insertWidget(position, row);
        }
        if (update)
            update(*row, id, order_.size());
        order_.push_back(id);
        ++position;
    }
    applyPendingFocus();
}

QWidget* KeyedRows::row(const std::string& id) const
{
    const auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second.data();
}

void KeyedRows::setPendingFocus(std::string target)
{
    pendingFocus_ = std::move(target);
    applyPendingFocus();
}

void KeyedRows::applyPendingFocus()
{
    if (!pendingFocus_)
        return;
    // Only the first dot splits, so an id must not contain one.
    const auto dot = pendingFocus_->find('.');
    const auto id = pendingFocus_->substr(0, dot);
    auto* target = row(id);
    if (target && dot != std::string::npos)
        target = target->findChild<QWidget*>(QString::fromStdString(pendingFocus_->substr(dot + 1)));
    if (!target)
        return;
    pendingFocus_.reset();
    target->setFocus(Qt::OtherFocusReason);
}

} // namespace vellory::app
