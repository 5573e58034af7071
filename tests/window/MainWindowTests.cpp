/*
 * Checks the main window's size limits and the text size and name highlighting commands in its
 * menus. The stored defaults are the shared state: tests write to them directly and expect the
 * menus to follow, then use the menus or shortcuts and expect the stored value to change.
 */
#include "core/EditorSettings.h"
#include "support/AppTestSupport.h"
#include "window/AppMenus.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

using namespace apptest;

TEST(MainWindow, opensWithItsMinimumSize)
{
    AppHome home;
    auto model = home.makeModel();
    MainWindow window(*model);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.minimumSize(), QSize(1000, 600));
    // Asks for less than the minimum both ways; the window must stay at 1000 by 600 or more.
    window.resize(800, 400);
    EXPECT_GE(window.width(), 1000);
    EXPECT_GE(window.height(), 600);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vellory"));
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
}

TEST(MainWindow, sizeCommandsAreEnabledByTheStoredSizeWhoeverStoredIt)
{
    struct Case {
        std::optional<JSONValue> stored;
        bool bigger;
        bool smaller;
        bool actualSize;
    };
    // The size runs from 11 to 36 with 16 as the default. Values past the ends act like the ends:
    // 40 disables bigger as 36 does, and 5 disables smaller as 11 does. Text in place of a number
    // counts as unset, so actual size is off there, while 17.5 leaves all three commands on.
    const Case cases[] = {
        {std::nullopt, true, true, false},
        {JSONValue(16), true, true, false},
        {JSONValue(36), false, true, true},
        {JSONValue(40), false, true, true},
        {JSONValue(11), true, false, true},
        {JSONValue(5), true, false, true},
        {JSONValue(17.5), true, true, true},
        {JSONValue("large"), true, true, false},
    };
    AppHome home;
    auto model = home.makeModel();
    MainWindow window(*model);
    const auto& menus = window.menus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored->compactText() : "unset");
        // Another window (the settings, say) changes the key, not these menus.
        if (c.stored)
            home.defaults().set(EditorSettings::fontSizeKey, *c.stored);
        else
            home.defaults().remove(EditorSettings::fontSizeKey);
        EXPECT_EQ(menus.bigger()->isEnabled(), c.bigger);
        EXPECT_EQ(menus.smaller()->isEnabled(), c.smaller);
        EXPECT_EQ(menus.actualSize()->isEnabled(), c.actualSize);
    }

    EXPECT_TRUE(menus.highlightNames()->isChecked()) << "on while unset";
    // The check mark follows the key both ways: a write from elsewhere clears it, and triggering
    // the item stores true again.
    home.defaults().set(EditorSettings::highlightNamesKey, false);
    EXPECT_FALSE(menus.highlightNames()->isChecked());
    menus.highlightNames()->trigger();
    EXPECT_EQ(home.defaults().boolean(EditorSettings::highlightNamesKey), true);
    EXPECT_TRUE(menus.highlightNames()->isChecked());
}

TEST(MainWindow, sizeShortcutsStepTheStoredSize)
{
    AppHome home;
    auto model = home.makeModel();
    MainWindow window(*model);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Step {
        QKeyCombination keys;
        double stored;
    };
    // Each step starts from the size the last one left, so their order matters: from the default
    // 16 to 17, 18, back to 17, then reset to 16. Equal enlarges like Plus, because many keyboards
    // have the plus sign on that key with Shift.
    const Step steps[] = {
        {Qt::ControlModifier | Qt::Key_Plus, 17},
        {Qt::ControlModifier | Qt::Key_Equal, 18},
        {Qt::ControlModifier | Qt::Key_Minus, 17},
        {Qt::ControlModifier | Qt::Key_0, 16},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.keys).toString().toStdString());
        QTest::keyClick(&window, step.keys.key(), step.keys.keyboardModifiers());
        EXPECT_EQ(home.defaults().number(EditorSettings::fontSizeKey), step.stored);
    }
}
