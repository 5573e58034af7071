/*
 * Checks day counting on calendar dates and the conversions between local days and instants. The
 * day arithmetic must give one answer whatever the time zone, so its table is run again in each
 * listed zone. The conversions do depend on the zone, so their expected values are tied to one.
 * The zone is state of the whole process, which a guard object sets and restores around each block
 * that needs it.
 */
#include "model/time/CalendarDayArithmetic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <utility>

using namespace vellory;

namespace {

// Runs a test body in one time zone and puts the process's zone back afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        // getenv points into the environment, which setenv may overwrite, so the old value is
        // copied before the zone changes.
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        // A variable that was unset is removed again, since an empty TZ does not mean the same as
        // none.
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

const char* const zones[] = {"UTC", "America/New_York", "Pacific/Kiritimati"};

CalendarDay day(std::int64_t year, std::int64_t month, std::int64_t dayOfMonth)
{
    return {year, month, dayOfMonth};
}

} // namespace

TEST(CalendarDayArithmetic, addingAndCountingAreTheSameInEveryTimeZone)
{
    struct Step {
        CalendarDay from;
        std::int64_t days;
        CalendarDay to;
    };
    // In New York 9 March 2025 lasts 23 hours and 2 November 25, so dividing the seconds between
    // local midnights by 86,400 would miscount these spans.
    const Step steps[] = {
        {day(2024, 12, 31), 1, day(2025, 1, 1)},
        {day(2024, 3, 1), -1, day(2024, 2, 29)},
        {day(2025, 3, 9), 3, day(2025, 3, 12)}, // New York moves its clocks on the 9th
        {day(2025, 3, 8), 1, day(2025, 3, 9)},
        {day(2025, 11, 1), 2, day(2025, 11, 3)}, // and back on 2 November
        {day(2025, 3, 9), 0, day(2025, 3, 9)},
        {day(2000, 2, 28), 366, day(2001, 2, 28)},
        {day(987, 1, 1), -1, day(986, 12, 31)},
    };
    for (const char* zone : zones) {
        ScopedTimeZone inZone(zone);
        for (const Step& step : steps) {
            EXPECT_EQ(adding(step.from, step.days), step.to) << zone << " " << step.from.description();
            EXPECT_EQ(daysUntil(step.from, step.to), step.days) << zone << " " << step.from.description();
            EXPECT_EQ(daysUntil(step.to, step.from), -step.days) << zone << " " << step.from.description();
        }
    }
}

TEST(CalendarDayArithmetic, impossibleDaysRollOverAndDaysBeyondTheCalendarStay)
{
    // Excess days run on into the next month: February 2025 has 28, so day 30 becomes 2 March.
    // Month 0 likewise means December of the year before.
    EXPECT_EQ(adding(day(2025, 2, 30), 0), day(2025, 3, 2));
    EXPECT_EQ(adding(day(2025, 13, 1), 0), day(2026, 1, 1));
    EXPECT_EQ(adding(day(2025, 0, 10), 0), day(2024, 12, 10));
    EXPECT_EQ(daysUntil(day(2025, 2, 28), day(2025, 2, 30)), 2);

    // Year 40000 lies past the last day the arithmetic handles, 31 December 32767, so adding
    // returns its start unchanged and counting gives 0. Offsets at both ends of the 64-bit range
    // also leave the start as it was.
    const CalendarDay farFuture = day(40000, 1, 1);
    EXPECT_EQ(adding(farFuture, 1), farFuture);
    EXPECT_EQ(daysUntil(day(2025, 1, 1), farFuture), 0);
    EXPECT_EQ(adding(day(2025, 1, 1), std::numeric_limits<std::int64_t>::max()), day(2025, 1, 1));
    EXPECT_EQ(adding(day(2025, 1, 1), std::numeric_limits<std::int64_t>::min()), day(2025, 1, 1));
    EXPECT_EQ(adding(day(32767, 12, 31), 1), day(32767, 12, 31));
    EXPECT_EQ(adding(day(std::numeric_limits<std::int64_t>::max(), 1, 1), 1).year,
        std::numeric_limits<std::int64_t>::max());
}

TEST(CalendarDayArithmetic, todayIsTheLocalDayOfTheInstant)
{
    // 23:30 UTC on 9 March 2025 is still the 9th in New York and already the 10th in Kiritimati.
    const Instant lateEvening = instantFromSeconds(1741563000);
    const std::pair<const char*, CalendarDay> expected[] = {
        {"UTC", day(2025, 3, 9)},
        {"America/New_York", day(2025, 3, 9)},
        {"Pacific/Kiritimati", day(2025, 3, 10)},
    };
    for (const auto& [zone, today] : expected) {
        ScopedTimeZone inZone(zone);
        EXPECT_EQ(calendarDayFromDate(lateEvening), today) << zone;
        // Noon of a local day must fall on that same day, so the two conversions undo each other.
        EXPECT_EQ(calendarDayFromDate(localNoon(today)), today) << zone;
    }
    // Not-a-number belongs to no day and falls back to 1 January 1970.
    EXPECT_EQ(
        calendarDayFromDate(instantFromSeconds(std::numeric_limits<double>::quiet_NaN())), day(1970, 1, 1));
}

TEST(CalendarDayArithmetic, localNoonIsTwelveOClockInTheProcesssZone)
{
    ScopedTimeZone inZone("America/New_York");
    // 9 March 2025 is the day New York moves to summer time: noon is 16:00 UTC.
    EXPECT_EQ(localNoon(day(2025, 3, 9)), instantFromSeconds(1741536000));
    EXPECT_EQ(localNoon(day(std::numeric_limits<std::int64_t>::max(), 1, 1)), Instant {});
}

TEST(CalendarDay, parseRefusesMalformedAndImpossibleDays)
{
    // The text with a plus sign has the right length, so a length check alone would let it
    // through.
    for (const char* text : {"2025-3-09", "2025-03-9", "2025/03/09", "2025-03-09T10:00", "+025-03-09",
             " 2025-03-09", "2025-02-29", "2025-04-31", "2025-00-10", "2025-13-01"})
        EXPECT_EQ(CalendarDay::parse(text), std::nullopt) << text;
    EXPECT_EQ(CalendarDay::parse("2024-02-29"), day(2024, 2, 29));
    EXPECT_EQ(CalendarDay::parse("2025-03-09"), day(2025, 3, 9));
}
