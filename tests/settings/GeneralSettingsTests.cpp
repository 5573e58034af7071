/*
 * Drives the general settings tab, the update prompt, the settings window, the header bar's MCP
 * indicator and the date texts, mostly through their real widgets. GeneralTab puts a model, an
 * Updater and the settings widget over one set of stored defaults, so a test can act on one side,
 * by a click, a stored value or an emitted signal, and check the other. Tests of the whole
 * application set the environment first, because the updater is configured from it during
 * construction.
 */
#include "core/EditorSettings.h"
#include "core/MCPStatus.h"
#include "mcpstatus/MCPIndicator.h"
#include "platform/tasks/ManualMainQueue.h"
#include "settings/GeneralSettings.h"
#include "settings/SettingsWindow.h"
#include "support/WindowTestSupport.h"
#include "update/UpdatePrompt.h"
#include "update/Updater.h"
#include "widgets/DateText.h"
#include "widgets/Toggle.h"
#include "window/AppMenus.h"
#include "window/HeaderBar.h"
#include "window/NavLabel.h"
#include "window/RootView.h"
#include "window/VelloryApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

using namespace apptest;

namespace {

// Base64 of 32 bytes, the length accepted for a public key; one byte less makes a build count as
// having no updates.
const std::string wholeKey = QByteArray(32, 'k').toBase64().toStdString();

// The order of the members matters. The updater is built from the queue and the home's defaults,
// and the settings refer to the model and the updater, so each has to come after what it uses.
// Destruction runs the other way and takes the settings down first.
struct GeneralTab {
    AppHome home;
    std::unique_ptr<AppModel> model = home.makeModel();
    ManualMainQueue queue;
    Updater updater;
    GeneralSettings settings;

    explicit GeneralTab(Updater::Configuration configuration = {})
        : updater(queue, home.defaults(), std::move(configuration))
        , settings(*model, updater)
    {
    }
};

} // namespace

TEST(GeneralSettings, restoreDefaultsShowsOnlyWhileAnEditorSettingDiffers)
{
    GeneralTab tab;
    auto& settings = tab.settings;
    EXPECT_FALSE(settings.restoreShown());
    EXPECT_EQ(settings.sizeLabel()->text(), QStringLiteral("16 pt"));
    EXPECT_EQ(settings.fontBox()->currentData().toString(), QStringLiteral("newYork"));
    EXPECT_EQ(settings.widthBox()->currentData().toString(), QStringLiteral("medium"));

    settings.sizeSlider()->setValue(17);
    // Moving the slider stores the size at once; there is no separate step to apply it.
    EXPECT_EQ(tab.home.defaults().number(EditorSettings::fontSizeKey), 17.0);
    EXPECT_TRUE(settings.restoreShown());
    settings.restoreButton()->click();
    EXPECT_EQ(settings.sizeSlider()->value(), 16);
    EXPECT_EQ(settings.sizeLabel()->text(), QStringLiteral("16 pt"));
    EXPECT_FALSE(settings.restoreShown());

    // The ends of the slider fix the permitted range, 11 to 36 points, and show that the label
    // follows it all the way.
    settings.sizeSlider()->setValue(settings.sizeSlider()->minimum());
    EXPECT_EQ(settings.sizeLabel()->text(), QStringLiteral("11 pt"));
    settings.sizeSlider()->setValue(settings.sizeSlider()->maximum());
    EXPECT_EQ(settings.sizeLabel()->text(), QStringLiteral("36 pt"));

    // Changes made elsewhere (the View menu, the other pickers) show at once.
    tab.model->preferences().set(EditorSettings::fontSizeKey, 16.0);
    EXPECT_FALSE(settings.restoreShown());
    const int wide = settings.widthBox()->findData(QStringLiteral("wide"));
    settings.widthBox()->setCurrentIndex(wide);
    // Qt sends activated() only when a user picks an entry, not for setCurrentIndex(), so the test
    // emits it to stand for the pick.
    Q_EMIT settings.widthBox()->activated(wide);
    EXPECT_EQ(tab.home.defaults().string(EditorSettings::textWidthKey), "wide");
    EXPECT_TRUE(settings.restoreShown());
    settings.restoreButton()->click();
    EXPECT_EQ(tab.home.defaults().string(EditorSettings::textWidthKey), "medium");

    // A stored typeface no option names leaves the picker without a selection.
    tab.model->preferences().set(EditorSettings::fontKey, std::string("comicSans"));
    EXPECT_EQ(settings.fontBox()->currentIndex(), -1);
    EXPECT_TRUE(settings.restoreShown());
}

TEST(GeneralSettings, aClearedNameGivesCommentsByYou)
{
    GeneralTab tab;
    auto* name = tab.settings.nameField();
    EXPECT_EQ(name->placeholderText(), QStringLiteral("You"));
    // Keys arrive one by one and no Return or change of focus follows, so the name has to be
    // stored while it is typed.
    QTest::keyClicks(name, "Mara");
    EXPECT_EQ(tab.home.defaults().string(EditorSettings::authorNameKey), "Mara");
    EXPECT_EQ(EditorSettings::commentAuthorName(tab.home.defaults()), "Mara");
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    // Clearing the field keeps the key in the defaults with no text. "You" is not stored;
    // commentAuthorName() supplies it on reading.
    EXPECT_EQ(tab.home.defaults().string(EditorSettings::authorNameKey), "");
    EXPECT_EQ(EditorSettings::commentAuthorName(tab.home.defaults()), "You");
}

TEST(GeneralSettings, aBuildWithoutUpdatesSaysSoAndHasNoMenuItem)
{
    // Each entry spoils the address or the key and leaves the rest as in a working configuration.
    // Among them are plain http, a line break after the address, a key of blanks and a key of 31
    // bytes where 32 are needed.
    const Updater::Configuration unconfigured[] = {
        {"", wholeKey, "1.4", "40"},
        {"http://updates.example.org/feed.json", wholeKey, "1.4", "40"},
        {"https://updates.example.org/feed.json\n", wholeKey, "1.4", "40"},
        {"https://updates.example.org/feed.json", "   ", "1.4", "40"},
        {"https://updates.example.org/feed.json", QByteArray(31, 'k').toBase64().toStdString(), "1.4", "40"},
    };
    for (const auto& configuration : unconfigured) {
        SCOPED_TRACE(configuration.feedAddress + " / " + configuration.publicKey);
        GeneralTab tab(configuration);
        ASSERT_NE(tab.settings.updatesNote(), nullptr);
        EXPECT_EQ(
            tab.settings.updatesNote()->text(), QStringLiteral("This build does not check for updates."));
        // The tab is never shown here, so isVisible() would be false in any case. isVisibleTo()
        // asks whether the footer would appear if the tab did.
        EXPECT_FALSE(tab.settings.updatesFooter()->isVisibleTo(&tab.settings));
        // The controls are not created at all, unlike the footer, which exists but is hidden. Code
        // that uses these accessors has to allow for null.
        EXPECT_EQ(tab.settings.automaticChecks(), nullptr);
        EXPECT_EQ(tab.settings.checkNowButton(), nullptr);

        MainWindow window(*tab.model);
        window.menus().addCheckForUpdates(tab.updater);
        EXPECT_EQ(window.menus().checkForUpdates(), nullptr);
    }
}

TEST(GeneralSettings, aBuildWithUpdatesShowsItsSwitchLastCheckAndServer)
{
    GeneralTab tab({"https://updates.example.org/linux/feed.json", wholeKey, "1.4", "40"});
    auto& settings = tab.settings;
    EXPECT_EQ(settings.updatesNote(), nullptr);
    EXPECT_EQ(settings.lastChecked()->text(), QStringLiteral("Never"));
    EXPECT_TRUE(settings.checkNowButton()->isEnabled());
    EXPECT_TRUE(settings.automaticChecks()->isChecked());
    EXPECT_TRUE(settings.updatesFooter()->isVisibleTo(&settings));
    // Only the host of the feed address is named; the path /linux/feed.json is left out.
    EXPECT_EQ(settings.updatesFooter()->text(),
        QStringLiteral(
            "Vellory asks updates.example.org for the newest version and installs it only after you "
            "agree. Updates are signed, and one that is not signed by Vellory is refused."));

    settings.automaticChecks()->click();
    EXPECT_FALSE(tab.updater.automaticallyChecks());
    EXPECT_EQ(tab.home.defaults().boolean(Updater::automaticallyChecksKey), false);

    // The date goes straight into the defaults and the signal is emitted by hand, so the label can
    // be tested without a check having run.
    tab.home.defaults().set(Updater::lastCheckDateKey, std::string("2025-03-14T09:00:00.000Z"));
    Q_EMIT tab.updater.lastCheckDateChanged();
    EXPECT_NE(settings.lastChecked()->text(), QStringLiteral("Never"));
    // The hour, and in far western zones even the day, depends on the local time zone, so only the
    // month and year are compared.
    EXPECT_TRUE(settings.lastChecked()->text().contains(QStringLiteral("Mar 2025")))
        << settings.lastChecked()->text().toStdString();

    // The menu item sits right after "About Vellory" and is greyed out while a check runs.
    MainWindow window(*tab.model);
    auto& menus = window.menus();
    menus.addCheckForUpdates(tab.updater);
    auto* item = menus.checkForUpdates();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf8("Check for Updates\u2026"));
    // The menu is found through the About action, whose first associated object is expected to be
    // the QMenu that holds it.
    const auto actions = menus.about()->associatedObjects();
    auto* menu = qobject_cast<QMenu*>(actions.front());
    ASSERT_NE(menu, nullptr);
    const auto items = menu->actions();
    EXPECT_EQ(items.indexOf(item), items.indexOf(menus.about()) + 1);
    EXPECT_TRUE(item->isEnabled());
    // After the click the test neither runs tab.queue nor processes events, so what follows sees a
    // check still under way. The updater, the menu item and the button have to agree on that.
    settings.checkNowButton()->click();
    EXPECT_FALSE(tab.updater.canCheck());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(settings.checkNowButton()->isEnabled());
}

TEST(UpdatePrompt, offersTheNewerVersionWithItsNotesAndTwoChoices)
{
    GeneralTab tab({"https://updates.example.org/feed.json", wholeKey, "1.4", "40"});
    QWidget window;
    UpdatePrompt prompt(tab.updater, &window);
    // Emitting the updater's signals directly shows the prompt for each outcome without a feed to
    // read.
    Q_EMIT tab.updater.updateAvailable(
        {"1.5", "52", *URL::parse("https://vellory.app/download"), "<b>Faster</b> exports."});
    auto* box = prompt.box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Vellory 1.5 is available."));
    EXPECT_EQ(box->informativeText(), QStringLiteral("<b>Faster</b> exports."));
    // The notes come from the feed, so their angle brackets have to appear as typed. With Qt's
    // default text format the message box would render them as markup.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    QStringList buttons;
    for (auto* button : box->buttons())
        buttons << button->text();
    // Sorted so that the comparison does not depend on the order in which the box lists its
    // buttons.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({QStringLiteral("Later"), QStringLiteral("Open Download Page")}));
    EXPECT_EQ(prompt.openButton()->text(), QStringLiteral("Open Download Page"));

    // What a check the author started found instead replaces it.
    Q_EMIT tab.updater.upToDate();
    // The first box is replaced, so the pointer taken above is not used again; every later check
    // asks prompt.box() anew.
    settle();
    ASSERT_NE(prompt.box(), nullptr);
    EXPECT_EQ(prompt.box()->text(), QStringLiteral("Vellory is up to date."));
    Q_EMIT tab.updater.checkFailed(QStringLiteral("The update feed could not be read."));
    settle();
    EXPECT_EQ(prompt.box()->text(), QStringLiteral("Could not check for updates."));
    EXPECT_EQ(prompt.box()->informativeText(), QStringLiteral("The update feed could not be read."));
}

TEST(SettingsWindow, theApplicationMakesItsUpdaterFromTheBuildAndShowsFiveTabs)
{
    {
        // This block ends the first application and its home before the second is built with other
        // environment values.
        AppHome home;
        home.environment().set("VELLORY_UPDATE_FEED_URL", "");
        VelloryApp app(mainQueue());
        EXPECT_FALSE(app.updater().isConfigured());
        EXPECT_EQ(app.mainWindow().menus().checkForUpdates(), nullptr);
        auto* tabs = app.settingsWindow().tabs();
        QStringList labels;
        for (int index = 0; index < tabs->count(); ++index) {
            labels << tabs->tabText(index);
            EXPECT_FALSE(tabs->tabIcon(index).isNull());
        }
        EXPECT_EQ(labels,
            QStringList({QStringLiteral("General"), QStringLiteral("Assistant"), QStringLiteral("MCP"),
                QStringLiteral("Tools"), QStringLiteral("Privacy")}));
        EXPECT_EQ(app.settingsWindow().size(), QSize(620, 640));
        EXPECT_EQ(app.settingsWindow().generalSettings()->updatesNote()->text(),
            QStringLiteral("This build does not check for updates."));
    }
    AppHome home;
    // Nothing listens there: the check made at start-up fails quietly.
    home.environment().set("VELLORY_UPDATE_FEED_URL", "https://127.0.0.1:9/feed.json");
    // Both variables have to be in place before VelloryApp is constructed below, since that is
    // when its updater is made.
    home.environment().set("VELLORY_UPDATE_PUBLIC_KEY", wholeKey);
    VelloryApp app(mainQueue());
    EXPECT_TRUE(app.updater().isConfigured());
    ASSERT_NE(app.mainWindow().menus().checkForUpdates(), nullptr);
    EXPECT_TRUE(app.settingsWindow().generalSettings()->updatesFooter()->text().startsWith(
        QStringLiteral("Vellory asks 127.0.0.1 for the newest version")));
    // canCheck() is false while a check runs. Waiting for it to turn true puts the next line after
    // the failure; without the wait, a missing box would prove nothing.
    EXPECT_TRUE(waitFor([&] { return app.updater().canCheck(); }));
    EXPECT_EQ(app.updatePrompt().box(), nullptr) << "an automatic check that fails says nothing";
}

TEST(HeaderBar, theMCPIndicatorComesLastWithItsInset)
{
    OpenWindow opened;
    auto& bar = *opened.window->rootView().header();
    auto* indicator = bar.mcpIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->height(), 26);
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A button whose
    // right() is 125 and an indicator starting at 130 have 130 - 125 - 1 = 4 free pixels between
    // them.
    EXPECT_EQ(indicator->geometry().left() - bar.inspectorButton()->geometry().right() - 1,
        4 + HeaderBar::mcpInset);
    // The same count gives the margin at the bar's end: in a bar 800 wide, a right() of 785 leaves
    // 800 - 785 - 1 = 14.
    EXPECT_EQ(bar.width() - indicator->geometry().right() - 1, 14);
    EXPECT_EQ(indicator->summary(), MCPStatus::summary(opened.model->mcp()));
}

TEST(DateText, writesDatesAndTimesAsTheLocaleDoesWithTheMonthShortAndNoSeconds)
{
    // The zone goes back to what it was when the test ends.
    struct UTC {
        // Optional so that the destructor can end the override before it calls tzset(). A plain
        // member would be undone only after the destructor's body, and tzset() would read UTC once
        // more.
        std::optional<vellory::testing::EnvironmentOverride> zone;
        UTC()
        {
            // Changing TZ is not enough by itself, as the C library may hold on to the zone it
            // read before; tzset() makes it read the variable again.
            zone.emplace().set("TZ", "UTC");
            ::tzset();
        }
        ~UTC()
        {
            zone.reset();
            ::tzset();
        }
    } utc;
    // The 45 seconds show that seconds are cut off and not rounded: the texts say 9:30, not 9:31.
    const auto instant = std::chrono::system_clock::time_point(std::chrono::seconds(1741944645)); // 09:30:45
    struct Case {
        QLocale locale;
        const char* dateTime;
        const char* time;
    };
    // One instant in three locales, which differ in the order of day and month, in the 12- or
    // 24-hour clock, and in the dot after the German day.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "Mar 14, 2025 9:30 AM", "9:30 AM"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "14 Mar 2025 09:30", "09:30"},
        {QLocale(QLocale::German, QLocale::Germany), "14. M\u00e4rz 2025 09:30", "09:30"},
    };
    // A QLocale made without arguments copies the current default, so it has to be taken before
    // the loop changes that.
    const QLocale previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        EXPECT_EQ(abbreviatedDateTimeText(instant), QString::fromUtf8(c.dateTime));
        EXPECT_EQ(shortTimeText(instant), QString::fromUtf8(c.time));
    }
    // The default locale holds for the whole process, so later tests would otherwise run in
    // German. The loop uses EXPECT and not ASSERT, which would return on a failure and skip this
    // line.
    QLocale::setDefault(previous);
}
