#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    // Tests run in the environment's locale, as the application does, so locale leaks show up.
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
