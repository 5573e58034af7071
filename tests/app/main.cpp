/*
 * Prepares the fonts before the application object exists, and the application, its look and its
 * screen before any test runs, then returns the tests' result.
 */
#include "shell/app/ApplicationLook.h"
#include "shell/app/VelloryApplication.h"
#include "shell/widgets/Fonts.h"
#include "support/StandInScreen.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    vellory::testing::useTestFonts();
    vellory::app::VelloryApplication application(argc, argv);
    vellory::app::registerAppFonts();
    vellory::app::applyApplicationLook();
    vellory::testing::useDesktopScreen();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
