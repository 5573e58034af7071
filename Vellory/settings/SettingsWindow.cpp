/*
 * Creates the five settings panes once, puts them in a tab widget of fixed size, and handles how
 * the window appears and goes away. The panes get the model, updater, queue and helper path they
 * need here and then work on their own; the window passes nothing between them. Closing leaves the
 * object and its panes alive, so present can show the same window again with its last tab.
 */
#include "settings/SettingsWindow.h"

#include "core/AppModel.h"
#include "editor/assistant/AssistantSettingsPane.h"
#include "mcpstatus/MCPSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/PrivacySettings.h"
#include "settings/ToolSettings.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/ScreenFit.h"
#include "widgets/Symbols.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

QIcon tabIcon(const QString& symbol)
{
    return QIcon(Symbols::pixmap(symbol, 16, Palette::ink(), QFont::Normal, 2));
}

} // namespace

// The panes start without a parent; addTab hands them to the tab widget, which then owns them.
SettingsWindow::SettingsWindow(AppModel& model, Updater& updater, MainQueue& queue,
    std::optional<std::filesystem::path> helper, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , tabs_(new QTabWidget(this))
    , general_(new GeneralSettings(model, updater))
    , assistant_(new AssistantSettingsPane(model.assistant()))
    , mcp_(new MCPSettings(model, queue, std::move(helper)))
    , tools_(new ToolSettings(model))
    , privacy_(new PrivacySettings)
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("Settings"));
    // Keeps an open settings window from holding the application alive after the main window
    // closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(contentWidth, contentHeight);
    Palette::setFill(*this, Palette::panel());

    tabs_->setDocumentMode(true);
    tabs_->setIconSize(QSize(16, 16));
    // The tabs are added in the order of the Tab enum, whose values serve as indexes: general is 0
    // and privacy is 4. A new tab has to go into both at the same place.
    tabs_->addTab(general_, tabIcon(QStringLiteral("gearshape")), QStringLiteral("General"));
    tabs_->addTab(assistant_, tabIcon(QStringLiteral("sparkles")), QStringLiteral("Assistant"));
    tabs_->addTab(
        mcp_, tabIcon(QStringLiteral("point.3.connected.trianglepath.dotted")), QStringLiteral("MCP"));
    tabs_->addTab(tools_, tabIcon(QStringLiteral("wrench.and.screwdriver")), QStringLiteral("Tools"));
    tabs_->addTab(privacy_, tabIcon(QStringLiteral("hand.raised")), QStringLiteral("Privacy"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(tabs_);
}

void SettingsWindow::present(QWidget* over)
{
    if (!isVisible() && over) {
        // The frame it will have: its own once framed, else what the window manager gives the others.
        const QSize frame = size().grownBy(ScreenFit::decoration(*this));
        const QPoint corner
            = ScreenFit::centredOver(frame, over->frameGeometry(), ScreenFit::availableArea(*over));
        // move places the frame's corner, not the content's, hence the size with decoration above.
        move(corner);
    }
    show();
    raise();
    activateWindow();
}

void SettingsWindow::keyPressEvent(QKeyEvent* event)
{
    // Other keys go on to QWidget, so that they are handled as usual.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vellory::app
