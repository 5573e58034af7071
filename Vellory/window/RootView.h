#pragma once

#include "platform/Subscription.h"
#include "window/PaneLayout.h"

#include <QWidget>

namespace vellory::app {

class AppModel;
class ColumnDivider;
class DetailView;
class HeaderBar;
class PaneFrame;

// The main window's content: the header bar across the top and, below it, the sidebar, the detail
// pane and the inspector side by side, with a divider between each two. The panes are laid out by
// hand on every resize: the widths shown follow from the window's width and the author's
// preferred widths, which only a drag or an accessibility action changes.
class RootView : public QWidget {
    Q_OBJECT

public:
    static constexpr int inset = 8;

    RootView(AppModel& model, QWidget* sidebar, QWidget* inspector, QWidget* parent = nullptr);

    HeaderBar* header() const { return header_; }
    DetailView* detail() const { return detail_; }
    PaneFrame* sidebarPane() const { return sidebar_; }
    PaneFrame* detailPane() const { return detailPane_; }
    PaneFrame* inspectorPane() const { return inspector_; }
    ColumnDivider* sidebarDivider() const { return sidebarDivider_; }
    ColumnDivider* inspectorDivider() const { return inspectorDivider_; }
    // The widths shown at the last layout.
    const PaneLayout::Widths& shownWidths() const { return shown_; }

    // Places the panes and dividers for the current size; touches nothing else.
    void layoutPanes();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showInspectorChanged();
    void updateInspectorLabel();

    AppModel& model_;
    HeaderBar* header_;
    DetailView* detail_;
    PaneFrame* sidebar_;
    PaneFrame* detailPane_;
    PaneFrame* inspector_;
    ColumnDivider* sidebarDivider_;
    ColumnDivider* inspectorDivider_;
    PaneLayout::Widths shown_;
    Subscription defaultsSubscription_;
    Subscription assistantSubscription_;
};

} // namespace vellory::app
