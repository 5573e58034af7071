/*
 * Checks how system locale names become ICU names, first by the name itself and then by the
 * phrases ICU writes with it. The phrases show that the name really selects the expected language.
 */
#include "platform/text/LocaleName.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <string>

namespace vellory {
namespace {

// Has ICU write how many minutes ago something was in the given locale. ICU calls do nothing once
// the status holds a failure, so the one check after both calls covers the formatter's
// construction too.
std::string minutesAgo(const std::string& icuName, double minutes)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::RelativeDateTimeFormatter formatter(
        icu::Locale(icuName.c_str()), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    formatter.format(minutes, UDAT_DIRECTION_LAST, UDAT_RELATIVE_MINUTES, text, status);
    EXPECT_TRUE(U_SUCCESS(status)) << icuName;
    std::string utf8;
    return text.toUTF8String(utf8);
}

TEST(LocaleName, noLanguageIsTheApplicationsEnglishAndARealLocaleKeepsItsLanguageAndRegion)
{
    struct Case {
        const char* name;
        const char* icuName;
        const char* oneMinute;
        const char* twoMinutes;
    };
    // The codeset and modifier are dropped, so "de_DE.UTF-8@euro" gives "de_DE".
    for (const auto& c : {
             Case {"C", "en_US_POSIX", "1 minute ago", "2 minutes ago"},
             Case {"POSIX", "en_US_POSIX", "1 minute ago", "2 minutes ago"},
             Case {"C.UTF-8", "en_US_POSIX", "1 minute ago", "2 minutes ago"},
             Case {"", "en_US_POSIX", "1 minute ago", "2 minutes ago"},
             Case {"de_DE", "de_DE", "vor 1 Minute", "vor 2 Minuten"},
             Case {"de_DE.UTF-8@euro", "de_DE", "vor 1 Minute", "vor 2 Minuten"},
         }) {
        const auto icuName = icuLocaleName(c.name);
        EXPECT_EQ(icuName, c.icuName) << '"' << c.name << '"';
        EXPECT_EQ(minutesAgo(icuName, 1), c.oneMinute) << '"' << c.name << '"';
        // Two minutes need the plural form, "Minuten" after "Minute".
        EXPECT_EQ(minutesAgo(icuName, 2), c.twoMinutes) << '"' << c.name << '"';
    }
}

} // namespace
} // namespace vellory
