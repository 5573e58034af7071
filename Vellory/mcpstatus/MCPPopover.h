#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vellory::app {

class AppModel;
class MCPServerSignals;
class PillButton;

// The MCP indicator's details: the status, the endpoint while running, the six clients seen most
// recently with their request counts, and ways to copy the command line or open the settings. A
// popup: it closes when the author clicks elsewhere.
class MCPPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int fixedWidth = 300;
    static constexpr std::size_t shownClients = 6;

    MCPPopover(AppModel& model, QWidget* parent = nullptr);

    QLabel* statusLabel() const { return status_; }
    QLabel* endpointLabel() const { return endpoint_; }
    // The clients' names as shown, newest first.
    QStringList clientNames() const;
    QLabel* emptyLabel() const { return empty_; }
    PillButton* copyButton() const { return copy_; }
    QLabel* settingsLink() const { return settings_; }

    void refresh();

protected:
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppModel& model_;
    MCPServerSignals* signals_;
    QLabel* status_;
    QLabel* endpoint_;
    QVBoxLayout* clients_;
    QLabel* empty_;
    PillButton* copy_;
    QLabel* settings_;
    bool copied_ = false;
};

} // namespace vellory::app
