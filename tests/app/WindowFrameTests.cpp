/*
 * Checks how the main window's place and size are fitted to the screens, saved, restored and
 * centred. The fitting and centring tests pass plain rectangles, so they need no real screens. The
 * restoring test closes one window, reads what was stored and builds a second window on the same
 * model, then stores unusable values and expects the default frame.
 */
#include "app/WindowTestSupport.h"
#include "platform/UserDefaults.h"
#include "support/StandInScreen.h"
#include "window/WindowFrame.h"

#include <gtest/gtest.h>

using namespace apptest;

TEST(WindowFrame, aFrameOffTheScreensMovesOntoThePrimaryOne)
{
    const QRect primary(0, 0, 1920, 1050);
    const QRect right(1920, 0, 1280, 1000);
    const QSize minimum(1000, 600);
    struct Case {
        const char* name;
        QRect frame;
        QRect expected;
    };
    // A frame that lies on the screens is kept, even across two of them. Otherwise it moves just
    // far enough to fit the primary one: 1920 - 1200 = 720 from the left for the unplugged screen,
    // 1050 - 760 = 290 from the top for the one reaching below. It shrinks only when it is bigger
    // than the screen.
    const Case cases[] = {
        {"on the primary screen", {100, 80, 1200, 760}, {100, 80, 1200, 760}},
        {"on the other screen", {2000, 40, 1100, 700}, {2000, 40, 1100, 700}},
        {"across both", {1500, 40, 1200, 760}, {1500, 40, 1200, 760}},
        {"on a screen unplugged since", {3400, 100, 1200, 760}, {720, 100, 1200, 760}},
        {"above the screens", {100, -900, 1200, 760}, {100, 0, 1200, 760}},
        {"partly below them", {100, 600, 1200, 760}, {100, 290, 1200, 760}},
        {"bigger than the primary screen", {-50, -50, 2600, 1400}, {0, 0, 1920, 1050}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowFrame::fitted(c.frame, {}, minimum, {primary, right}, primary), c.expected);
    }
    EXPECT_EQ(WindowFrame::fitted({0, 0, 1200, 760}, {}, minimum, {{0, 0, 800, 500}}, {0, 0, 800, 500}),
        QRect(0, 0, 1000, 600))
        << "never below the window's minimum";
}

TEST(WindowFrame, theWindowComesBackWhereItWasAndAsBig)
{
    AppHome home;
    auto model = home.makeModel();
    const QRect screen = vellory::testing::desktopScreen;
    const QList<QRect> screens {screen};
    struct Case {
        const char* name;
        bool maximized;
    };
    for (const auto& c : {Case {"normal", false}, Case {"maximised", true}}) {
        SCOPED_TRACE(c.name);
        {
            // The inner block destroys this window before its stored frame is read and the next
            // one is built.
            MainWindow window(*model);
            window.setGeometry(30, 40, 1100, 700);
            if (c.maximized)
                window.setWindowState(Qt::WindowMaximized);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            window.close();
        }
        const auto saved = WindowFrame::read(home.defaults());
        ASSERT_TRUE(saved);
        // Holds for the maximised case too: the normal frame is stored beside the flag, so the
        // window has a size to go back to.
        EXPECT_EQ(saved->normal, QRect(30, 40, 1100, 700));
        EXPECT_EQ(saved->maximized, c.maximized);

        MainWindow again(*model);
        EXPECT_EQ(
            again.geometry(), WindowFrame::fitted(saved->normal, {}, again.minimumSize(), screens, screen));
        EXPECT_EQ(again.isMaximized(), c.maximized);
    }

    // One value is not an object, the other has a width of 0. Each has to read as no frame at all,
    // not as a partly usable one.
    for (const auto& stored : {JSONValue("1,2,3,4"),
             JSONValue(JSONValue::Object {{"x", JSONValue(1)}, {"y", JSONValue(2)}, {"width", JSONValue(0)},
                 {"height", JSONValue(600)}})}) {
        home.defaults().set(std::string(WindowFrame::key), stored);
        EXPECT_EQ(WindowFrame::read(home.defaults()), std::nullopt) << stored.compactText();
        MainWindow window(*model);
        EXPECT_EQ(window.size(), QSize(1200, 760)) << "the default size";
        EXPECT_EQ(window.geometry(), WindowFrame::centred(window.size(), {}, vellory::testing::desktopScreen))
            << "in the middle of the screen";
    }
}

// A first window is centred on the screen with its title bar and borders, also when it fills the
// screen's height (a window manager would put it in the corner).
TEST(WindowFrame, aFirstWindowIsCentredWithItsFrame)
{
    const QMargins frame(1, 24, 1, 1);
    struct Case {
        QRect area;
        QSize size;
        QRect expected;
    };
    // The frame counts in the centring, and the result is the area inside it. For the first case
    // the outer width is 1200 + 2 = 1202, so the left is (1366 - 1202) / 2 + 1 = 83, and 743 + 25
    // = 768 fills the height, leaving the top at 24. In the last case the window is too big: its
    // frame starts at the area's corner and its size is kept.
    for (const auto& c : {Case {{0, 0, 1366, 768}, {1200, 743}, {83, 24, 1200, 743}},
             Case {{0, 0, 1280, 720}, {1200, 695}, {40, 24, 1200, 695}},
             Case {{0, 32, 1920, 1048}, {1200, 760}, {360, 32 + 131 + 24, 1200, 760}},
             Case {{0, 0, 1000, 600}, {1200, 760}, {1, 24, 1200, 760}}}) {
        SCOPED_TRACE(c.area.width());
        EXPECT_EQ(WindowFrame::centred(c.size, frame, c.area), c.expected);
    }
}
