/*
 * Fills the menu bar with the application and View menus and keeps the View actions in step with
 * the preferences. View commands write through the model's preferences; the subscription to its
 * defaults then calls updateStates(), which reads the values back into the actions. About and
 * Settings are only passed on as signals, for the owner to act on. The update item is added
 * separately, after construction, because it needs an Updater.
 */
#include "window/AppMenus.h"

#include "core/AppModel.h"
#include "core/EditorSettings.h"
#include "core/Keys.h"
#include "platform/UserDefaults.h"
#include "update/Updater.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace vellory::app {

AppMenus::AppMenus(QMenuBar& bar, AppModel& model, QObject* parent)
    : QObject(parent)
    , model_(model)
{
    auto* application = applicationMenu_ = bar.addMenu(QStringLiteral("Vellory"));
    about_ = application->addAction(QStringLiteral("About Vellory"));
    about_->setMenuRole(QAction::AboutRole);
    connect(about_, &QAction::triggered, this, &AppMenus::aboutRequested);
    application->addSeparator();
    settings_ = application->addAction(QStringLiteral("Settings…"));
    settings_->setShortcut(keyOf(KeyCommand::settings));
    settings_->setMenuRole(QAction::PreferencesRole);
    connect(settings_, &QAction::triggered, this, &AppMenus::settingsRequested);
    application->addSeparator();
    quit_ = application->addAction(QStringLiteral("Quit Vellory"));
    quit_->setShortcut(keyOf(KeyCommand::quit));
    quit_->setMenuRole(QAction::QuitRole);
    // Queued, so that the application quits from the event loop, after the menu has finished
    // handling the click.
    connect(quit_, &QAction::triggered, QCoreApplication::instance(), &QCoreApplication::quit,
        Qt::QueuedConnection);

    auto* view = bar.addMenu(QStringLiteral("View"));
    highlightNames_ = view->addAction(QStringLiteral("Highlight Story-Bible Names"));
    highlightNames_->setCheckable(true);
    // Qt has already flipped the check mark when this runs, so the new value is taken from the
    // stored preference, not from the action. It listens to triggered, which setChecked() does not
    // emit; updateStates() can therefore set the mark without writing the preference again.
    connect(highlightNames_, &QAction::triggered, this, [this] {
        model_.preferences().set(
            EditorSettings::highlightNamesKey, !EditorSettings::highlightNames(model_.defaults()));
    });
    view->addSeparator();
    bigger_ = view->addAction(QStringLiteral("Bigger"));
    bigger_->setShortcuts(keysOf(KeyCommand::textBigger));
    smaller_ = view->addAction(QStringLiteral("Smaller"));
    smaller_->setShortcut(keyOf(KeyCommand::textSmaller));
    actualSize_ = view->addAction(QStringLiteral("Actual Size"));
    actualSize_->setShortcut(keyOf(KeyCommand::textActualSize));
    view->addSeparator();
    // Each action carries its own step into the shared handler; Actual Size passes 0 through the
    // same function.
    const std::pair<QAction*, int> steps[] = {{bigger_, +1}, {smaller_, -1}, {actualSize_, 0}};
    for (auto [action, step] : steps) {
        connect(action, &QAction::triggered, this,
            [this, step] { EditorSettings::changeEditorFontSize(model_.preferences(), step); });
    }

    preferencesSubscription_ = model_.defaults().subscribe([this](const std::string& key) {
        if (key == EditorSettings::fontSizeKey || key == EditorSettings::highlightNamesKey)
            updateStates();
    });
    // Gives the actions their first states without waiting for a preference to change.
    updateStates();
}

void AppMenus::addCheckForUpdates(Updater& updater)
{
    // A second call returns here too, so the item is never added twice.
    if (!updater.isConfigured() || checkForUpdates_)
        return;
    auto* menu = applicationMenu_;
    const auto actions = menu->actions();
    // About is at index 0, so this gives 1 and the new item goes in front of the separator found
    // there. Were About the last action, the null below would append the item instead.
    const auto after = actions.indexOf(about_) + 1;
    checkForUpdates_ = new QAction(QStringLiteral("Check for Updates\u2026"), menu);
    checkForUpdates_->setMenuRole(QAction::ApplicationSpecificRole);
    menu->insertAction(after < actions.size() ? actions[after] : nullptr, checkForUpdates_);
    connect(checkForUpdates_, &QAction::triggered, &updater, &Updater::checkForUpdates);
    auto follow = [this, &updater] { checkForUpdates_->setEnabled(updater.canCheck()); };
    // The action is the connection's context, so the lambda is no longer called once the menu has
    // deleted it.
    connect(&updater, &Updater::canCheckChanged, checkForUpdates_, follow);
    follow();
}

void AppMenus::updateStates()
{
    const auto& defaults = model_.defaults();
    const double size = EditorSettings::boundFontSize(defaults);
    // At either limit the matching command is disabled, and Actual Size is disabled while the size
    // already equals the default.
    bigger_->setEnabled(size < EditorSettings::maximumFontSize);
    smaller_->setEnabled(size > EditorSettings::minimumFontSize);
    actualSize_->setEnabled(size != EditorSettings::defaultFontSize);
    highlightNames_->setChecked(EditorSettings::highlightNames(defaults));
}

} // namespace vellory::app
