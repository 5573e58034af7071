#pragma once

#include "core/DragPayloads.h"
#include "sidebar/SidebarModel.h"

#include <QListView>

#include <optional>

namespace vellory::app {

class SidebarView;

// The sidebar's scrolling list. It draws no selection of its own (the model's selected item is
// painted by the delegate), takes the arrow keys for the sidebar's own navigation, starts drags of
// section rows and takes drops: sections before or into a section row or onto the "Manuscript"
// header, blocks into a section row. A drop only records what was dropped where, by identifier;
// the move itself runs after the drop has ended.
class OutlineView : public QListView {
    Q_OBJECT

public:
    OutlineView(SidebarView& sidebar, SidebarModel& model, QWidget* parent = nullptr);

    // Where a drag at the point of the row would go: before it only for a section in its top 35 %.
    static SidebarModel::Zone zone(bool carriesSection, double yInRow);

protected:
    void dataChanged(
        const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = {}) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What a drag carries, read once as it enters: at most one section and one block, each only
    // when its identifier is of its kind.
    struct Carried {
        std::optional<SectionReference> section;
        std::optional<BlockReference> block;
    };
    struct Aim {
        int row = -1;
        std::optional<SidebarModel::DropTarget> target;
        bool manuscript = false;
    };

    Aim aim(QPoint at) const;
    void startDrag(const SidebarRow& row);

    SidebarView& sidebar_;
    SidebarModel& model_;
    std::optional<QPoint> pressedAt_;
    int pressedRow_ = -1;
    Carried carried_;
};

} // namespace vellory::app
