#pragma once

#include "mcpstatus/MCPPopover.h"
#include "platform/tasks/MainQueue.h"

#include <QAbstractButton>
#include <QPointer>

namespace vellory::app {

class AppModel;
class MCPServerSignals;

// The MCP server's status in the header bar: a dot (filled green while the server runs) with a
// halo that lights while requests arrive, and a few words ("MCP ready", "3 MCP clients"). Pressing
// it opens the details popover.
//
// The halo goes out 1.5 s after the last request, on one timer however fast requests come: a
// request only notes its time, and the timer, when it fires early, waits out the rest.
class MCPIndicator : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pulse {1500};
    static constexpr int popoverGap = 4;

    MCPIndicator(AppModel& model, MainQueue& queue, QWidget* parent = nullptr);
    ~MCPIndicator() override;

    QString summary() const { return summary_; }
    bool isActive() const { return active_; }
    MCPPopover* popover() const { return popover_; }
    // How many halo timers are waiting: never more than one.
    int pendingPulseTimers() const { return pulseTimer_.isScheduled() ? 1 : 0; }

    void showDetails();
    // Where the popover's top left goes, all in global coordinates: centred under the indicator,
    // or, when that would hang past the window's right edge, with its right edge on the
    // indicator's; always on the screen.
    static QPoint popoverPlace(const QRect& indicator, const QSize& popover, const QRect& window, const QRect& screen);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void requestArrived();
    void pulseEnded();

    AppModel& model_;
    MainQueue& queue_;
    MCPServerSignals* signals_;
    QPointer<MCPPopover> popover_;
    QString summary_;
    bool running_ = false;
    bool active_ = false;
    MainQueue::Clock::time_point lastRequest_ {};
    DelayedTask pulseTimer_;
};

} // namespace vellory::app
