/*
 * Builds the settings window once, as a fixed-size window of five tabs, and brings it forward on
 * request. The constructor makes the panes, handing each the model, updater, queue or helper path
 * it works with, and then places them in a tab widget that fills the window. After that the only
 * call needed is present(), which may be repeated.
 */
#include "shell/SettingsWindow.h"

#include "shell/Fonts.h"
#include "shell/GeneralSettings.h"
#include "shell/MCPSettings.h"
#include "shell/Palette.h"
#include "shell/PrivacySettings.h"
#include "shell/SettingsForm.h"
#include "shell/Symbols.h"
#include "shell/ToolSettings.h"

#include <QIcon>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

// Stands in for the assistant's own pane until the assistant's screens exist.
QWidget* assistantPlaceholder()
{
    auto* form = new SettingsForm;
    form->addSection()->addWideRow(
        formText(QStringLiteral("The Vellory assistant is not available in this build."), true));
    return form;
}

QIcon tabIcon(const QString& symbol)
{
    return QIcon(Symbols::pixmap(symbol, 16, Palette::ink(), QFont::Normal, 2));
}

} // namespace

SettingsWindow::SettingsWindow(AppModel& model, Updater& updater, MainQueue& queue,
    std::optional<std::filesystem::path> helper, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , tabs_(new QTabWidget(this))
    , general_(new GeneralSettings(model, updater))
    , mcp_(new MCPSettings(model, queue, std::move(helper)))
    , tools_(new ToolSettings(model))
    , privacy_(new PrivacySettings)
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("Settings"));
    // An open settings window does not keep the application running once its other windows have
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(contentWidth, contentHeight);
    Palette::setFill(*this, Palette::panel());

    tabs_->setDocumentMode(true);
    // Matches the 16 that tabIcon() asks for, so change both together.
    tabs_->setIconSize(QSize(16, 16));
    // The panes were made without a parent. addTab() gives them one, so they are destroyed with
    // the tab widget.
    tabs_->addTab(general_, tabIcon(QStringLiteral("gearshape")), QStringLiteral("General"));
    tabs_->addTab(assistantPlaceholder(), tabIcon(QStringLiteral("sparkles")), QStringLiteral("Assistant"));
    tabs_->addTab(
        mcp_, tabIcon(QStringLiteral("point.3.connected.trianglepath.dotted")), QStringLiteral("MCP"));
    tabs_->addTab(tools_, tabIcon(QStringLiteral("wrench.and.screwdriver")), QStringLiteral("Tools"));
    tabs_->addTab(privacy_, tabIcon(QStringLiteral("hand.raised")), QStringLiteral("Privacy"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(tabs_);
}

void SettingsWindow::present()
{
    // show() does nothing for a window already visible, so raising and activating are what bring
    // it out from behind others.
    show();
    raise();
    activateWindow();
}

} // namespace vellory::app
