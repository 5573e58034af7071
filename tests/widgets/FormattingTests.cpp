/*
 * Checks how numbers, days and millimetres are written, and how typed numbers are read back, under
 * an American style of locale and then a German one. Each locale is set by a scoped object in its
 * own block, so the first is gone before the second is set.
 */
#include "overview/PagesTestSupport.h"
#include "widgets/Formatting.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <string>

using namespace vellory;
using namespace vellory::app;

namespace {

TEST(Formatting, writesNumbersAndDaysInTheAuthorsLocale)
{
    // Kept as a string of its own, to compare with ICU's default after both scopes have ended.
    const std::string icuDefault = icu::Locale::getDefault().getName();
    {
        const pagestest::ScopedDefaultLocale locale;
        EXPECT_EQ(groupedInteger(80000), QStringLiteral("80,000"));
        EXPECT_EQ(groupedInteger(-320), QStringLiteral("-320"));
        EXPECT_EQ(compactCount(1234), QStringLiteral("1.2K"));
        EXPECT_EQ(compactCount(80000), QStringLiteral("80K"));
        EXPECT_EQ(compactCount(999), QStringLiteral("999"));
        EXPECT_EQ(dayLabel({2025, 3, 14}, {2025, 3, 14}), QStringLiteral("Fri, Mar 14"));
        // The year is written when it differs from that of the second date, 2053 against 2025; the
        // line above leaves it out.
        EXPECT_EQ(dayLabel({2053, 4, 28}, {2025, 3, 14}), QStringLiteral("Mon, Apr 28, 2053"));
        EXPECT_EQ(axisDayLabel({2025, 3, 14}), QStringLiteral("Mar 14"));
        EXPECT_EQ(millimetreText(215.9), QStringLiteral("215.9"));
        EXPECT_EQ(millimetreText(0.125), QStringLiteral("0.13"));
        // Rounding to two decimals leaves a negative zero, which must lose its sign.
        EXPECT_EQ(millimetreText(-0.001), QStringLiteral("0"));
        EXPECT_EQ(millimetreText(279.44, 1), QStringLiteral("279.4"));
        EXPECT_EQ(readNumber(QStringLiteral(" 12.5 ")), 12.5);
    }
    {
        const pagestest::ScopedDefaultLocale german("de_DE");
        EXPECT_EQ(groupedInteger(80000), QStringLiteral("80.000"));
        EXPECT_EQ(axisDayLabel({2025, 3, 14}), QStringLiteral("14. März"));
        EXPECT_EQ(millimetreText(215.9), QStringLiteral("215,9"));
        EXPECT_EQ(readNumber(QStringLiteral("0,1")), 0.1);
    }
    // Besides plain non-numbers, this covers words that number parsers may accept as values, and
    // 1e999, which is too large for a double.
    for (const char* text : {"abc", "", "nan", "inf", "-inf", "1e999"})
        EXPECT_EQ(readNumber(QString::fromLatin1(text)), std::nullopt) << text;
    // The formatters were given the locale; ICU's own default is untouched.
    EXPECT_EQ(icu::Locale::getDefault().getName(), icuDefault);
}

} // namespace
