/*
 * Shows the MCP server's state in a small popup and lets the user copy the setup command or go to
 * the settings. The constructor builds the fixed widgets once; refresh() then copies the server's
 * current values into them and rebuilds the client rows from nothing. Server signals lead to
 * refresh() while the popup is visible. The copied_ flag carries the "Copied" caption across such
 * refreshes until hideEvent() clears it.
 */
#include "mcpstatus/MCPPopover.h"

#include "core/AppModel.h"
#include "core/MCPServerSignals.h"
#include "core/MCPStatus.h"
#include "mcp/server/MCPServer.h"
#include "widgets/CapsLabel.h"
#include "widgets/Clipboard.h"
#include "widgets/DateText.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

constexpr int padding = 16;

// Makes the label without a parent; the layout it is added to hands it to the popover. The plain
// text format keeps a name that contains markup from being rendered as rich text.
QLabel* plain(const QFont& font, const QColor& colour)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    Palette::setTextColor(*label, colour);
    return label;
}

} // namespace

MCPPopover::MCPPopover(AppModel& model, QWidget* parent)
    : QWidget(parent, Qt::Popup)
    , model_(model)
    , signals_(new MCPServerSignals(model.mcp(), this))
    , status_(plain(sansFont(13), Palette::ink()))
    , endpoint_(plain(monoFont(11), Palette::ink()))
    , clients_(new QVBoxLayout)
    , empty_(plain(sansFont(12), Palette::muted()))
    , copy_(new PillButton(QStringLiteral("Copy Command"), false))
    , settings_(new QLabel)
{
    setFixedWidth(fixedWidth);
    status_->setWordWrap(true);
    endpoint_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    empty_->setWordWrap(true);
    auto* caption = new CapsLabel(QStringLiteral("MCP server"), 11);
    Palette::setTextColor(*caption, Palette::muted());

    settings_->setTextFormat(Qt::PlainText);
    settings_->setText(QStringLiteral("Settings"));
    QFont link = sansFont(12, QFont::Medium);
    link.setUnderline(true);
    settings_->setFont(link);
    settings_->setContentsMargins(6, 0, 0, 0);
    settings_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() watches this one for mouse releases.
    settings_->installEventFilter(this);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addWidget(copy_);
    actions->addWidget(settings_);
    actions->addStretch(1);

    clients_->setSpacing(4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(10);
    layout->addWidget(caption);
    layout->addWidget(status_);
    layout->addWidget(endpoint_);
    layout->addLayout(clients_);
    layout->addWidget(empty_);
    layout->addLayout(actions);

    connect(copy_, &QAbstractButton::clicked, this, [this] {
        copyToClipboard(QString::fromStdString(model_.mcp().setupCommand()), true);
        copied_ = true;
        copy_->setTitle(QStringLiteral("Copied"));
    });
    // The four signals share one signature, so one loop can connect them. Changes that arrive
    // while the popup is hidden are not drawn; the next refresh() reads everything anew.
    for (auto changed : {&MCPServerSignals::stateChanged, &MCPServerSignals::isEnabledChanged,
             &MCPServerSignals::clientsChanged, &MCPServerSignals::portChanged})
        connect(signals_, changed, this, [this] {
            if (isVisible())
                refresh();
        });
    refresh();
}

// Reads the names back from the rows refresh() built, so it relies on the name label being the
// first item of each row. The accessible name holds the full name, while the label's text may be
// elided.
QStringList MCPPopover::clientNames() const
{
    QStringList names;
    for (int row = 0; row < clients_->count(); ++row) {
        if (auto* line = clients_->itemAt(row)->layout())
            names << static_cast<QLabel*>(line->itemAt(0)->widget())->accessibleName();
    }
    return names;
}

void MCPPopover::refresh()
{
    const auto& server = model_.mcp();
    status_->setText(MCPStatus::statusText(server));
    endpoint_->setText(QString::fromStdString(server.endpoint()));
    endpoint_->setVisible(server.isRunning());

    // Deleting a layout does not delete the widgets in it, so each label goes first, then its
    // layout item, then the row. For a spacer widget() is null and that delete does nothing.
    while (auto* item = clients_->takeAt(0)) {
        if (auto* line = item->layout()) {
            while (auto* part = line->takeAt(0)) {
                delete part->widget();
                delete part;
            }
        }
        delete item;
    }
    const auto& clients = server.clients();
    // With nine clients the first six get a row; with two, both do.
    const auto shown = std::min(clients.size(), shownClients);
    for (std::size_t index = 0; index < shown; ++index) {
        const auto& client = clients[index];
        auto* name = plain(sansFont(13), Palette::ink());
        const QString full = QString::fromStdString(client.name);
        name->setAccessibleName(full);
        // Leaves 300 - 2 * 16 - 110 = 158 pixels for the name, so a long one cannot push the count
        // out of the row.
        name->setText(
            QFontMetrics(name->font()).elidedText(full, Qt::ElideRight, fixedWidth - 2 * padding - 110));
        auto* count = plain(monoFont(10), Palette::muted());
        count->setText(
            QStringLiteral("%1 \u00b7 %2").arg(client.requests).arg(shortTimeText(client.lastSeen)));
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(name);
        line->addSpacing(12);
        line->addStretch(1);
        line->addWidget(count, 0, Qt::AlignBottom);
        clients_->addLayout(line);
    }
    empty_->setVisible(clients.empty());
    empty_->setText(server.isRunning()
            ? QStringLiteral("No client has connected since launch.")
            : QStringLiteral("Nothing can connect while the server is not running."));
    copy_->setTitle(copied_ ? QStringLiteral("Copied") : QStringLiteral("Copy Command"));
    // The width is fixed, so this only fits the height to the rows and labels now visible.
    adjustSize();
}

void MCPPopover::hideEvent(QHideEvent* event)
{
    copied_ = false;
    copy_->setTitle(QStringLiteral("Copy Command"));
    QWidget::hideEvent(event);
}

void MCPPopover::mousePressEvent(QMouseEvent* event)
{
    // A press on the indicator that opened it only closes it: replayed, the press would open it
    // again at once.
    const QPoint global = event->globalPosition().toPoint();
    // The attribute has to be set before the base handler runs, because that handler closes a
    // popup on a press outside it.
    if (auto* anchor = parentWidget(); anchor && !rect().contains(mapFromGlobal(global))
        && anchor->rect().contains(anchor->mapFromGlobal(global)))
        setAttribute(Qt::WA_NoMouseReplay);
    QWidget::mousePressEvent(event);
}

bool MCPPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == settings_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The popup goes away first, so it is not left open over the settings.
        hide();
        model_.requestSettings();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MCPPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::panel());
    painter.setPen(Palette::line());
    // A one-pixel outline is drawn one pixel beyond the given width and height, so the rectangle
    // shrinks by one to keep the right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vellory::app
