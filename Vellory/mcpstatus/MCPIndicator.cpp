/*
 * Shows the server's state as a dot and a label, and opens a popover with the details. Changes of
 * state go to refresh(), which keeps the words and the running flag that paintEvent() draws.
 * Requests go to requestArrived(), which lights the halo, and pulseEnded() puts it out. Both read
 * the time from queue_, which also runs the timer. The popover is made on first use and then
 * reused.
 */
#include "mcpstatus/MCPIndicator.h"

#include "core/AppModel.h"
#include "core/MCPServerSignals.h"
#include "core/MCPStatus.h"
#include "mcp/server/MCPServer.h"
#include "mcpstatus/MCPPopover.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int rowHeight = 26;
constexpr int dot = 8;
constexpr int halo = 16;
constexpr int spacing = 7;

QFont labelFont()
{
    return sansFont(12, QFont::Medium);
}

} // namespace

MCPIndicator::MCPIndicator(AppModel& model, MainQueue& queue, QWidget* parent)
    : QAbstractButton(parent)
    , model_(model)
    , queue_(queue)
    , signals_(new MCPServerSignals(model.mcp(), this))
{
    setAccessibleName(QStringLiteral("MCP server"));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &MCPIndicator::showDetails);
    for (auto changed : {&MCPServerSignals::stateChanged, &MCPServerSignals::isEnabledChanged,
             &MCPServerSignals::clientsChanged})
        connect(signals_, changed, this, &MCPIndicator::refresh);
    connect(signals_, &MCPServerSignals::lastRequestAtChanged, this, &MCPIndicator::requestArrived);
    refresh();
}

MCPIndicator::~MCPIndicator()
{
    // The queue outlives the header bar; its timer must not call back into a gone indicator.
    pulseTimer_.cancel();
}

QSize MCPIndicator::sizeHint() const
{
    return {halo + spacing + QFontMetrics(labelFont()).horizontalAdvance(summary_), rowHeight};
}

void MCPIndicator::refresh()
{
    const auto& server = model_.mcp();
    const QString summary = MCPStatus::summary(server);
    const bool running = server.isRunning();
    const QString status = MCPStatus::statusText(server);
    // Checked apart from the label, so that new status text reaches the tooltip even when the
    // summary stays the same.
    if (toolTip() != status) {
        setToolTip(status);
        setAccessibleDescription(status);
    }
    if (summary == summary_ && running == running_)
        return;
    summary_ = summary;
    running_ = running;
    // The size policy is fixed and sizeHint() follows the summary, so the layout must hear of a
    // new text width.
    updateGeometry();
    update();
}

void MCPIndicator::requestArrived()
{
    lastRequest_ = queue_.now();
    if (!active_) {
        active_ = true;
        update();
    }
    if (!pulseTimer_.isScheduled())
        pulseTimer_ = queue_.postAfter(pulse, [this] { pulseEnded(); });
}

void MCPIndicator::pulseEnded()
{
    // With requests at 0 and 1000 ms, the timer fires at 1500 and finds 500 ms of quiet, so it
    // waits 1000 more and the halo goes out at 2500.
    const auto quiet = queue_.now() - lastRequest_;
    if (quiet < pulse) {
        pulseTimer_ = queue_.postAfter(pulse - quiet, [this] { pulseEnded(); });
        return;
    }
    active_ = false;
    update();
}

void MCPIndicator::showDetails()
{
    if (!popover_)
        popover_ = new MCPPopover(model_, this);
    // Filled and sized before it is placed, because popoverPlace() works from its final size.
    popover_->refresh();
    popover_->adjustSize();
    const QRect indicator(mapToGlobal(QPoint(0, 0)), QSize(width(), rowHeight));
    const QWidget* frame = window();
    const QRect windowFrame(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    const QRect screenRoom = screen() ? screen()->availableGeometry() : QRect();
    popover_->move(popoverPlace(indicator, popover_->size(), windowFrame, screenRoom));
    popover_->show();
}

QPoint MCPIndicator::popoverPlace(
    const QRect& indicator, const QSize& popover, const QRect& window, const QRect& screen)
{
    // QRect's right() and bottom() lie one pixel inside the edge, hence the added ones. An
    // indicator at x 100, 80 wide, has its middle at 140, so a popover 200 wide starts at 40.
    QPoint place(indicator.center().x() + 1 - popover.width() / 2, indicator.bottom() + 1 + popoverGap);
    if (place.x() + popover.width() > window.right() + 1)
        place.setX(indicator.right() + 1 - popover.width());
    if (screen.isValid()) {
        // The inner max keeps the upper bound from falling below the lower, which std::clamp
        // requires; a popover wider than the screen starts at its left edge.
        place.setX(std::clamp(place.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - popover.width())));
        // Above the indicator when there is no room below it.
        if (place.y() + popover.height() > screen.bottom() + 1)
            place.setY(std::max(screen.top(), indicator.top() - popoverGap - popover.height()));
    }
    return place;
}

void MCPIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(halo / 2.0, rowHeight / 2.0);
    if (active_) {
        QColor glow = Palette::green();
        glow.setAlphaF(0.3f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, halo / 2.0, halo / 2.0);
    }
    const QColor colour = running_ ? Palette::green() : Palette::muted();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(running_ ? QBrush(colour) : QBrush(Qt::NoBrush));
    // The radius of 3.5 and half of the 1 px pen make the dot 8 px across, filled or hollow.
    painter.drawEllipse(centre, dot / 2.0 - 0.5, dot / 2.0 - 0.5);
    painter.setFont(labelFont());
    painter.setPen(Palette::muted());
    painter.drawText(QRect(halo + spacing, 0, width() - halo - spacing, rowHeight),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, summary_);
}

} // namespace vellory::app
