#pragma once

#include "sidebar/SidebarRows.h"

#include <QAbstractListModel>

#include <optional>
#include <string>
#include <vector>

namespace vellory::app {

// The sidebar's rows for its list view, with what the rows show beyond themselves: which item is
// selected, and where a drag would drop.
class SidebarModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum class Zone { before, into };
    struct DropTarget {
        std::string sectionID;
        Zone zone;

        friend bool operator==(const DropTarget&, const DropTarget&) = default;
    };

    explicit SidebarModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const std::vector<SidebarRow>& rows() const { return rows_; }
    const SidebarRow& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    // The row of the item; -1 when no row shows it.
    int rowOf(const SidebarItem& item) const;

    // Rows that keep their items in the same order are changed in place, each changed row told
    // apart (a renamed section repaints its row alone); any other change resets the list.
    // True when it reset.
    bool setRows(std::vector<SidebarRow> rows);
    // The review count of the item's row, when a row shows it.
    void setCount(const SidebarItem& item, std::int64_t count);
    // The title of the item's row, when a row shows it.
    void setTitle(const SidebarItem& item, std::string title);

    const std::optional<SidebarItem>& selected() const { return selected_; }
    void setSelected(std::optional<SidebarItem> item);
    const std::optional<DropTarget>& dropTarget() const { return dropTarget_; }
    void setDropTarget(std::optional<DropTarget> target);

private:
    void repaint(const std::optional<SidebarItem>& item);

    std::vector<SidebarRow> rows_;
    std::optional<SidebarItem> selected_;
    std::optional<DropTarget> dropTarget_;
};

} // namespace vellory::app
