#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using vellory::formatNumber;

namespace {

const std::vector<std::pair<double, std::string>> numberTexts {
    {25, "25"},
    {1.15, "1.15"},
    {0.1, "0.1"},
    {12.3456, "12.346"},
    {0, "0"},
    {-3, "-3"},
    {100, "100"},
    {0.05, "0.05"},
    {3, "3"},
    {1000000, "1000000"},
    {-0.0004, "0"},
    {-0.0, "0"},
    {-1.5, "-1.5"},
    {0.0005, "0.001"},
};

void expectTable()
{
    for (const auto& [value, text] : numberTexts)
        EXPECT_EQ(formatNumber(value), text) << "for " << value;
}

// Switches the process to a locale for one test and back, so the other tests keep theirs.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name)
        : previous_(std::setlocale(LC_ALL, nullptr))
        , active_(std::setlocale(LC_ALL, name) != nullptr)
    {
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_;
};

} // namespace

TEST(FormatNumber, keepsAtMostThreeDecimalsWithoutTrailingZerosOrMinusZero)
{
    expectTable();
}

TEST(FormatNumber, writesAFullStopUnderALocaleWithADecimalComma)
{
    ScopedLocale german("de_DE.UTF-8");
    if (!german.active())
        std::printf("note: the de_DE.UTF-8 locale is not installed (scripts/setup generates it); "
                    "checked in the current locale only\n");
    else
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    expectTable();
}
