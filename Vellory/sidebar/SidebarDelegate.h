#pragma once

#include "sidebar/SidebarRows.h"

#include <QStyledItemDelegate>

namespace vellory::app {

class SidebarModel;

// Draws the sidebar's rows: headers as small capitals, the Overview and entry rows with their
// symbol, section rows with their disclosure chevron, status mark, title and review count; the
// selected row on a wash, and a drop's insertion line or outline.
class SidebarDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 28;
    static constexpr int listInset = 8;
    static constexpr int indent = 14;

    explicit SidebarDelegate(const SidebarModel& model, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // Where a row's 28 pixels lie in its item rectangle (the Overview row has room above it).
    static QRect rowRect(const QRect& itemRect);
    // The disclosure chevron's frame of a section row.
    static QRect chevronRect(const QRect& itemRect, const SidebarRow& row);
    // Where a click toggles the row: the row's height, a little wider than the chevron's frame.
    static QRect chevronHitRect(const QRect& itemRect, const SidebarRow& row);
    static QRect swatchRect(const QRect& itemRect, const SidebarRow& row);

private:
    void paintHeader(QPainter& painter, const QRect& rect, const SidebarRow& row) const;
    void paintRow(QPainter& painter, const QRect& rect, const SidebarRow& row) const;

    const SidebarModel& model_;
};

} // namespace vellory::app
