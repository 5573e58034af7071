#include "support/QtTests.h"

#include <QtGlobal>

int main(int argc, char** argv)
{
    // Offscreen with the bundled faces at a fixed 96 DPI: pixel measurements are the same on every
    // machine, with or without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qunsetenv("QT_SCALE_FACTOR");
    return vellory::testing::runQtTests(argc, argv);
}
