#pragma once

#include "platform/Subscription.h"

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace vellory::app {

class AppModel;
class Updater;

// The menus of the main window: "Vellory" (about, settings, quit) and the View menu's editor
// commands, whose states follow the preferences wherever they are changed.
class AppMenus : public QObject {
    Q_OBJECT

public:
    AppMenus(QMenuBar& bar, AppModel& model, QObject* parent = nullptr);

    // "Check for Updates…", right after "About Vellory", enabled while a check can start; only a
    // build configured for updates has it.
    void addCheckForUpdates(Updater& updater);

    QAction* about() const { return about_; }
    // None in a build without updates.
    QAction* checkForUpdates() const { return checkForUpdates_; }
    QAction* settings() const { return settings_; }
    QAction* quit() const { return quit_; }
    QAction* highlightNames() const { return highlightNames_; }
    QAction* bigger() const { return bigger_; }
    QAction* smaller() const { return smaller_; }
    QAction* actualSize() const { return actualSize_; }

Q_SIGNALS:
    void aboutRequested();
    void settingsRequested();

private:
    void updateStates();

    AppModel& model_;
    QMenu* applicationMenu_;
    QAction* about_;
    QAction* checkForUpdates_ = nullptr;
    QAction* settings_;
    QAction* quit_;
    QAction* highlightNames_;
    QAction* bigger_;
    QAction* smaller_;
    QAction* actualSize_;
    Subscription preferencesSubscription_;
};

} // namespace vellory::app
