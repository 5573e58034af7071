/*
 * Prepares the application and then runs the tests, in an order that matters: the font
 * configuration is chosen before the application object exists, and that object outlives every
 * test.
 */
#include "support/QtTests.h"

#include "core/VelloryApplication.h"
#include "support/StandInScreen.h"
#include "support/TestFonts.h"
#include "widgets/Fonts.h"
#include "window/ApplicationLook.h"

#include <gtest/gtest.h>

namespace vellory::testing {

int runQtTests(int& argc, char** argv)
{
    useTestFonts();
    app::VelloryApplication application(argc, argv);
    app::registerAppFonts();
    app::applyApplicationLook();
    useDesktopScreen();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace vellory::testing
