#pragma once

#include "platform/Subscription.h"

#include <QWidget>

class QAction;
class QLabel;

namespace vellory::app {

class AppModel;
class MCPIndicator;
class NavLabel;

// The bar across the top of the main window: the wordmark, then the Overview, Export and
// inspector buttons and the MCP indicator, with the open project's title over its centre. The window manager
// draws the title bar above it, so it starts at the content's leading edge.
class HeaderBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 52;
    static constexpr int titleWidth = 260;
    // Between the inspector button and the MCP indicator, besides the spacing.
    static constexpr int mcpInset = 12;

    explicit HeaderBar(AppModel& model, QWidget* parent = nullptr);

    NavLabel* overviewButton() const { return overview_; }
    NavLabel* exportButton() const { return export_; }
    NavLabel* inspectorButton() const { return inspector_; }
    // Empty while no project is open.
    QString shownTitle() const;
    QLabel* titleLabel() const { return title_; }
    MCPIndicator* mcpIndicator() const { return mcp_; }

    // "Assistant" when the assistant is ready, "Review" otherwise.
    static QString inspectorTitle(const AppModel& model);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeTitle();

    AppModel& model_;
    NavLabel* overview_;
    NavLabel* export_;
    NavLabel* inspector_;
    MCPIndicator* mcp_;
    QLabel* title_;
    QAction* exportShortcut_;
    QString fullTitle_;
    Subscription storeSubscription_;
    Subscription assistantSubscription_;
};

} // namespace vellory::app
