#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    vellory::testing::useTestFonts();
    // Tests run in the environment's locale, as the application does, so locale leaks show up.
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
