/*
 * Holds the outline's rows as a flat list, along with the selected item and the drop target, and
 * tells the view which rows to redraw. setRows() replaces the content; setCount() and setTitle()
 * correct one row in place. Selection and drop target are kept by identity, not by row number, so
 * they outlive a reset and may name something that is not shown. Setting what is already there
 * emits no signal.
 */
#include "sidebar/SidebarModel.h"

namespace vellory::app {

SidebarModel::SidebarModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int SidebarModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto& shown = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(shown.title);
    case Qt::ToolTipRole:
        if (shown.kind == SidebarRow::Kind::manuscriptHeader)
            return QStringLiteral("Drop a section here to move it to the end of the manuscript");
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    const auto& shown = row(index.row());
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    // Rows without an item cannot be selected.
    if (shown.item)
        flags |= Qt::ItemIsSelectable;
    if (shown.isSection())
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (shown.kind == SidebarRow::Kind::manuscriptHeader)
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

int SidebarModel::rowOf(const SidebarItem& item) const
{
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        // A row without an item matches nothing. The first match wins, and -1 tells the callers
        // that the item is not shown.
        if (rows_[index].item == item)
            return static_cast<int>(index);
    }
    return -1;
}

// Returns true when the model was reset. A reset makes the view drop its indexes and current item,
// so it is kept for rows that were added, removed, reordered or replaced; with the same kinds and
// items in the same order, only rows that differ are announced. One new title among 40 rows sends
// one signal.
bool SidebarModel::setRows(std::vector<SidebarRow> rows)
{
    const bool sameShape = rows.size() == rows_.size()
        && std::equal(rows.begin(), rows.end(), rows_.begin(),
            [](const SidebarRow& a, const SidebarRow& b) { return a.kind == b.kind && a.item == b.item; });
    if (!sameShape) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return true;
    }
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (rows[index] == rows_[index])
            continue;
        rows_[index] = std::move(rows[index]);
        // The loop's counter hides the model's index(), hence this->.
        const auto changed = this->index(static_cast<int>(index));
        Q_EMIT dataChanged(changed, changed);
    }
    return false;
}

void SidebarModel::setCount(const SidebarItem& item, std::int64_t count)
{
    const int shown = rowOf(item);
    // The negative case is tested first, since the cast would turn -1 into a huge position.
    if (shown < 0 || rows_[static_cast<std::size_t>(shown)].count == count)
        return;
    rows_[static_cast<std::size_t>(shown)].count = count;
    const auto changed = index(shown);
    Q_EMIT dataChanged(changed, changed);
}

void SidebarModel::setTitle(const SidebarItem& item, std::string title)
{
    const int shown = rowOf(item);
    if (shown < 0 || rows_[static_cast<std::size_t>(shown)].title == title)
        return;
    rows_[static_cast<std::size_t>(shown)].title = std::move(title);
    const auto changed = index(shown);
    Q_EMIT dataChanged(changed, changed);
}

void SidebarModel::setSelected(std::optional<SidebarItem> item)
{
    if (item == selected_)
        return;
    // The new selection is in place before either signal goes out, because the delegate asks the
    // model while painting: the old row must lose its wash and the new one gain it.
    auto previous = std::exchange(selected_, std::move(item));
    repaint(previous);
    repaint(selected_);
}

void SidebarModel::setDropTarget(std::optional<DropTarget> target)
{
    if (target == dropTarget_)
        return;
    // As with the selection, the new target is stored first, so that the old row is redrawn
    // without its mark.
    auto previous = std::exchange(dropTarget_, std::move(target));
    if (previous)
        repaint(SidebarItem::section(previous->sectionID));
    if (dropTarget_)
        repaint(SidebarItem::section(dropTarget_->sectionID));
}

// The row's data has not changed; the signal only makes the view redraw it. An item that is not
// shown needs nothing.
void SidebarModel::repaint(const std::optional<SidebarItem>& item)
{
    if (!item)
        return;
    if (const int shown = rowOf(*item); shown >= 0) {
        const auto changed = index(shown);
        Q_EMIT dataChanged(changed, changed);
    }
}

} // namespace vellory::app
