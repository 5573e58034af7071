#pragma once

#include "platform/UserDefaults.h"
#include "window/AppDelegate.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace vellory {
class MainQueue;
}

namespace vellory::app {

class AppModel;
class MainWindow;
class SettingsWindow;
class UpdatePrompt;
class Updater;

// The application: its start-up, from the URL inbox and the fonts to the model and the windows,
// and the two windows it has, the main window and the settings window.
class VelloryApp : public QObject {
    Q_OBJECT

public:
    // URLs the process was started with wait in the inbox until the model can take them.
    VelloryApp(MainQueue& queue, const QStringList& openedURLs = {}, QObject* parent = nullptr);
    ~VelloryApp() override;

    AppDelegate& appDelegate() { return appDelegate_; }
    UserDefaults& defaults() { return defaults_; }
    Updater& updater() const { return *updater_; }
    AppModel& model() const { return *model_; }
    MainWindow& mainWindow() const { return *mainWindow_; }
    SettingsWindow& settingsWindow() const { return *settingsWindow_; }
    UpdatePrompt& updatePrompt() const { return *updatePrompt_; }

    // Shows the main window, or brings it to the front.
    void activate();
    void openSettings();
    void showAbout();

private:
    AppDelegate appDelegate_;
    UserDefaults defaults_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<SettingsWindow> settingsWindow_;
    UpdatePrompt* updatePrompt_ = nullptr;
};

} // namespace vellory::app
