/*
 * Starts the test program: the fonts are set up before the application object exists, its look and
 * screen after it, and all before any test runs.
 */
#include "core/VelloryApplication.h"
#include "support/StandInScreen.h"
#include "support/TestFonts.h"
#include "widgets/Fonts.h"
#include "window/ApplicationLook.h"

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
