/*
 * Shows a main window built without arguments and checks its minimum size, that it opens at least
 * that big, and its title.
 */
#include "shell/MainWindow.h"

#include <QTest>
#include <gtest/gtest.h>

using vellory::app::MainWindow;

TEST(MainWindow, opensWithItsMinimumSize)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.minimumSize(), QSize(1000, 600));
    EXPECT_GE(window.width(), 1000);
    EXPECT_GE(window.height(), 600);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vellory"));
}
