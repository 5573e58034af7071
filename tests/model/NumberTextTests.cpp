/*
 * Checks that numbers are written with at most three decimals or padded to a width, and that the
 * decimal sign does not follow the process's locale.
 */
#include "model/records/NumberText.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using vellory::appendZeroPadded;
using vellory::formatNumber;
using vellory::testing::ScopedLocale;

namespace {

// Rounding comes before the sign is decided: -0.0004 rounds to zero and loses its minus, while
// 0.0005 rounds up to 0.001.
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

} // namespace

TEST(FormatNumber, keepsAtMostThreeDecimalsWithoutTrailingZerosOrMinusZero)
{
    expectTable();
}

TEST(AppendZeroPadded, padsToTheWidthWithTheSignIncluded)
{
    // The width includes the sign, so -5 in four places is "-005", and a longer number is never
    // cut. The smallest 64-bit value has no positive counterpart in its type, so simply negating
    // it would overflow.
    const struct {
        std::int64_t value;
        int width;
        const char* text;
    } cases[] = {{5, 3, "005"}, {12, 3, "012"}, {1000, 3, "1000"}, {0, 0, "0"}, {-5, 4, "-005"},
        {-12345, 4, "-12345"}, {std::numeric_limits<std::int64_t>::min(), 1, "-9223372036854775808"}};
    for (const auto& c : cases) {
        // The "x" shows that the digits are added after existing text.
        std::string text = "x";
        appendZeroPadded(text, c.value, c.width);
        EXPECT_EQ(text, std::string("x") + c.text) << c.value;
    }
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
