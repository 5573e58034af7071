/*
 * Fixes how instants and calendar days are written as text and which texts are accepted back.
 * Writing an instant rounds it to the millisecond, while reading a date from a file cuts later
 * digits off, so the two directions have separate tables. Readers and writers return an empty
 * optional for what they cannot represent, and the tests probe both ends of the years 0000 to
 * 9999.
 */
#include "model/time/CalendarDay.h"
#include "model/time/Instant.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellory {
namespace {

TEST(Instant, writesUTCWithMillisecondsRoundedHalfAwayFromZero)
{
    // Halves go away from zero on both sides of 1970: 0.0005 becomes .001, and -0.0005 becomes a
    // full millisecond before midnight. A fraction of .9996 rounds to 1000 milliseconds and must
    // carry into the seconds.
    const std::pair<double, const char*> cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1.5, "1970-01-01T00:00:01.500Z"},
        {-0.25, "1969-12-31T23:59:59.750Z"},
        {-0.0005, "1969-12-31T23:59:59.999Z"},
        {0.0005, "1970-01-01T00:00:00.001Z"},
        {0.0004, "1970-01-01T00:00:00.000Z"},
        {1741514400.9996, "2025-03-09T10:00:01.000Z"},
        {951782400, "2000-02-29T00:00:00.000Z"},
        {-62167219200, "0000-01-01T00:00:00.000Z"},
        {253402300799.999, "9999-12-31T23:59:59.999Z"},
        // Any instant of the last millisecond of the year 9999 is still written in it.
        {253402300799.9995, "9999-12-31T23:59:59.999Z"},
        {253402300799.9997, "9999-12-31T23:59:59.999Z"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(isoText(instantFromSeconds(seconds)), text) << seconds;
    // One second past either end of the four-digit years has no text form.
    EXPECT_FALSE(isoText(instantFromSeconds(253402300800)));
    EXPECT_FALSE(isoText(instantFromSeconds(-62167219201)));
    EXPECT_FALSE(isoText(instantFromSeconds(std::numeric_limits<double>::infinity())));
}

TEST(Instant, readsBothFormsAndWhatItWritesBackExactly)
{
    EXPECT_EQ(parseISOInstant("1970-01-01T00:00:01.500Z"), instantFromSeconds(1.5));
    EXPECT_EQ(parseISOInstant("1969-12-31T23:59:59.750Z"), instantFromSeconds(-0.25));
    EXPECT_EQ(parseISOInstant("2025-03-09T10:00:00Z"), instantFromSeconds(1741514400));
    EXPECT_EQ(parseISOInstant("1970-01-01T00:00:00.1Z"), instantFromSeconds(0.1));
    // The result is dereferenced unchecked, so texts added here must be ones the reader accepts.
    for (const char* text :
        {"2025-03-09T10:00:00.123Z", "1969-07-20T20:17:40.001Z", "0001-01-01T00:00:00.999Z"})
        EXPECT_EQ(isoText(*parseISOInstant(text)), text);
}

// The file's dates are held to the millisecond it writes, later digits cut towards the past, so
// that none of them reads as a time the writer cannot hold.
TEST(Instant, readsTheFileFormToTheMillisecondCutTowardsThePast)
{
    // Cutting towards the past is not cutting towards zero: 23:59:59.9999 in 1969 is -0.0001
    // seconds, which must become -0.001 and not 0. Rounding the first row would lead into the year
    // 10000.
    const std::pair<const char*, const char*> cases[] = {
        {"9999-12-31T23:59:59.9999999Z", "9999-12-31T23:59:59.999Z"},
        {"9999-12-31T23:59:59.9995Z", "9999-12-31T23:59:59.999Z"},
        {"1970-01-01T00:00:00.0009Z", "1970-01-01T00:00:00.000Z"},
        {"1969-12-31T23:59:59.9999Z", "1969-12-31T23:59:59.999Z"},
        {"0000-01-01T00:00:00.00001Z", "0000-01-01T00:00:00.000Z"},
        {"2025-03-09T10:00:00.5Z", "2025-03-09T10:00:00.500Z"},
        {"2025-03-09T10:00:00Z", "2025-03-09T10:00:00.000Z"},
    };
    for (const auto& [text, held] : cases)
        EXPECT_EQ(isoText(*parseFileInstant(text)), held) << text;
    EXPECT_FALSE(parseFileInstant("2025-03-09T10:00:00+01:00"));
}

TEST(Instant, refusesOtherForms)
{
    // The time must end in Z, a decimal point needs a digit after it, and hour 24 and minute 60
    // are refused rather than carried over.
    for (const char* text : {"2025-03-09", "2025-03-09T10:00:00", "2025-03-09T10:00:00+01:00",
             "2025-03-09 10:00:00Z", "2025-02-30T10:00:00Z", "2025-03-09T24:00:00Z", "2025-03-09T10:60:00Z",
             "2025-03-09T10:00:00.Z", "2025-3-09T10:00:00Z", "+025-03-09T10:00:00Z", ""})
        EXPECT_FALSE(parseISOInstant(text)) << text;
}

TEST(CalendarDay, parsesAndPrintsTheFourTwoTwoDigitForm)
{
    EXPECT_EQ(CalendarDay::parse("2025-03-09"), (CalendarDay {2025, 3, 9}));
    EXPECT_EQ(CalendarDay::parse("2025-03-09")->description(), "2025-03-09");
    EXPECT_EQ((CalendarDay {987, 1, 1}).description(), "0987-01-01");
    // The sign counts towards the four places of the year, so -5 is padded with two zeros and not
    // three.
    EXPECT_EQ((CalendarDay {-5, 1, 1}).description(), "-005-01-01");
    // The lowest 64-bit value has no positive counterpart, so printing it by negating first would
    // overflow.
    EXPECT_EQ((CalendarDay {std::numeric_limits<std::int64_t>::min(), 1, 1}).description(),
        "-9223372036854775808-01-01");
    EXPECT_EQ(CalendarDay::parse("2024-02-29"), (CalendarDay {2024, 2, 29}));
    // The wide digits in the list are digits to Unicode but not ASCII digits, so they are refused.
    for (const char* text : {"2025-3-09", "2025-03-9", "2025/03/09", "2025-03-09T10:00", "+025-03-09",
             " 2025-03-09", "2025-02-29", "2025-00-10", "2025-13-01", "2025-04-31", "２０２５-03-09", ""})
        EXPECT_FALSE(CalendarDay::parse(text)) << text;
}

TEST(CalendarDay, ordersByYearThenMonthThenDay)
{
    EXPECT_LT((CalendarDay {2024, 12, 31}), (CalendarDay {2025, 1, 1}));
    EXPECT_LT((CalendarDay {2025, 1, 31}), (CalendarDay {2025, 2, 1}));
    EXPECT_FALSE(CalendarDay::validated(2025, 2, 29));
    // A day and month that exist do not help when the year is out of range.
    EXPECT_FALSE(CalendarDay::validated(100000, 1, 1));
}

} // namespace
} // namespace vellory
