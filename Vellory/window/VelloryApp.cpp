/*
 * Builds the application in the order its parts need each other and joins them by signals. Opened
 * URLs go to the inbox first and reach the model only when the windows exist. Signals of the menus
 * and the model lead to the same few slots, which show the windows. Members are destroyed in
 * reverse order of declaration, so the windows go before the model and the updater they were
 * given.
 */
#include "window/VelloryApp.h"

#include "core/AppModel.h"
#include "mcpstatus/MCPStatus.h"
#include "settings/SettingsWindow.h"
#include "update/UpdatePrompt.h"
#include "update/Updater.h"
#include "widgets/Fonts.h"
#include "window/AboutWindow.h"
#include "window/AppMenus.h"
#include "window/ApplicationLook.h"
#include "window/MainWindow.h"

#include <QPointer>

namespace vellory::app {

VelloryApp::VelloryApp(MainQueue& queue, const QStringList& openedURLs, QObject* parent)
    : QObject(parent)
    , defaults_(UserDefaults::standardPath())
{
    appDelegate_.openURLs(openedURLs);
    // Before the model, which may take a while to load a large library: the first automatic check
    // runs off the main thread meanwhile.
    updater_ = std::make_unique<Updater>(queue, defaults_, Updater::buildConfiguration());
    registerAppFonts();
    applyApplicationLook();
    model_ = std::make_unique<AppModel>(queue, defaults_);

    mainWindow_ = std::make_unique<MainWindow>(*model_);
    settingsWindow_ = std::make_unique<SettingsWindow>(*model_, *updater_, queue, MCPStatus::helperPath());
    mainWindow_->menus().addCheckForUpdates(*updater_);
    updatePrompt_ = new UpdatePrompt(*updater_, mainWindow_.get(), this);
    connect(&mainWindow_->menus(), &AppMenus::settingsRequested, this, &VelloryApp::openSettings);
    connect(&mainWindow_->menus(), &AppMenus::aboutRequested, this, &VelloryApp::showAbout);
    connect(model_.get(), &AppModel::settingsRequestChanged, this, &VelloryApp::openSettings);
    connect(model_.get(), &AppModel::frontRequested, this, &VelloryApp::activate);

    // Last, once the windows it may bring up exist: replays the URLs that waited.
    appDelegate_.setOpenURLHandler([model = QPointer<AppModel>(model_.get())](const QString& url) {
        // The inbox is destroyed after the model; the guarded pointer is null by then, so a late
        // URL is dropped.
        if (model)
            model->handleOpenURL(url.toStdString());
    });
}

// Defined here because the owned types are only declared in the header, and deleting them needs
// their full definitions.
VelloryApp::~VelloryApp() = default;

void VelloryApp::activate()
{
    // show() alone would leave a minimised window minimised.
    if (mainWindow_->isMinimized())
        mainWindow_->showNormal();
    else
        mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void VelloryApp::openSettings()
{
    settingsWindow_->present(mainWindow_.get());
}

void VelloryApp::showAbout()
{
    (new AboutWindow(mainWindow_.get()))->open();
}

} // namespace vellory::app
