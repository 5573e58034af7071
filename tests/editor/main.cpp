#include "core/VelloryApplication.h"
#include "support/StandInScreen.h"
#include "support/TestFonts.h"
#include "widgets/Fonts.h"
#include "window/ApplicationLook.h"

#include <gtest/gtest.h>

#include <QtGlobal>

int main(int argc, char** argv)
{
    vellory::testing::useTestFonts();
    // Offscreen with the bundled faces at a fixed 96 DPI: pixel measurements are the same on every
    // machine, with or without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qunsetenv("QT_SCALE_FACTOR");
    vellory::app::VelloryApplication application(argc, argv);
    vellory::app::registerAppFonts();
    vellory::app::applyApplicationLook();
    vellory::testing::useDesktopScreen();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
