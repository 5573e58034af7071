/*
 * Does day arithmetic by turning a day into a count of days, working on that count and turning it
 * back. The two functions that deal with instants go through the C library and the process's time
 * zone instead. Input out of range is answered with an ordinary value, not an error.
 */
#include "model/time/CalendarDayArithmetic.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

namespace vellory {
namespace {

using namespace std::chrono;

constexpr std::int64_t firstYear = -32767;
constexpr std::int64_t lastYear = 32767;
constexpr sys_days firstDay {year(firstYear) / January / 1};
constexpr sys_days lastDay {year(lastYear) / December / 31};
// Wider than the whole calendar, so a count beyond it leaves the calendar without overflowing.
constexpr std::int64_t countLimit = (lastDay - firstDay).count() + 1;

bool withinCalendar(sys_days number)
{
    return firstDay <= number && number <= lastDay;
}

std::optional<sys_days> dayNumber(const CalendarDay& day)
{
    // These bounds keep the month and day sums below from overflowing; whether the rolled-over day
    // lies in the calendar is settled afterwards.
    if (day.year < firstYear || day.year > lastYear || day.month < -countLimit || day.month > countLimit
        || day.day < -countLimit || day.day > countLimit)
        return std::nullopt;
    // Months and days past their end roll into the next month and year, as a calendar does.
    const std::int64_t monthsFromZero = day.month - 1;
    // Rounds down for negative months too: month 0 gives (-1 - 11) / 12 = -1, December of the year
    // before, and month 14 gives 13 / 12 = 1, February of the next.
    const std::int64_t carriedYears = monthsFromZero >= 0 ? monthsFromZero / 12 : (monthsFromZero - 11) / 12;
    const std::int64_t yearNumber = day.year + carriedYears;
    if (yearNumber < firstYear || yearNumber > lastYear)
        return std::nullopt;
    const auto monthNumber = static_cast<unsigned>(monthsFromZero - carriedYears * 12 + 1);
    const sys_days number
        = sys_days {year(static_cast<int>(yearNumber)) / month(monthNumber) / 1} + days(day.day - 1);
    if (!withinCalendar(number))
        return std::nullopt;
    return number;
}

CalendarDay dayFromNumber(sys_days number)
{
    const year_month_day date(number);
    return {static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
        static_cast<unsigned>(date.day())};
}

} // namespace

CalendarDay adding(const CalendarDay& day, std::int64_t count)
{
    const auto number = dayNumber(day);
    // The count is bounded before it is added. On refusal the day comes back exactly as given, not
    // rolled over.
    if (!number || count < -countLimit || count > countLimit || !withinCalendar(*number + days(count)))
        return day;
    return dayFromNumber(*number + days(count));
}

std::int64_t daysUntil(const CalendarDay& from, const CalendarDay& to)
{
    const auto start = dayNumber(from);
    const auto end = dayNumber(to);
    if (!start || !end)
        return 0;
    return (*end - *start).count();
}

CalendarDay calendarDayFromDate(Instant instant)
{
    // Rounding down matters before 1970: half a second before the epoch belongs to second -1,
    // while a plain cast would give 0.
    const double seconds = std::floor(instant.time_since_epoch().count());
    // The upper test is >= because the largest time_t may round up as a double to a value time_t
    // cannot hold.
    if (!std::isfinite(seconds) || seconds < static_cast<double>(std::numeric_limits<std::time_t>::min())
        || seconds >= static_cast<double>(std::numeric_limits<std::time_t>::max()))
        return {};
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local {};
    if (localtime_r(&time, &local) == nullptr)
        return {};
    return {static_cast<std::int64_t>(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday};
}

Instant localNoon(const CalendarDay& day)
{
    // Leaves room for the subtraction of 1900, so that the tm fields set from the day fit an int.
    constexpr std::int64_t lowest = std::numeric_limits<int>::min() + 1900;
    constexpr std::int64_t highest = std::numeric_limits<int>::max();
    if (day.year < lowest || day.year > highest || day.month < lowest || day.month > highest
        || day.day < lowest || day.day > highest)
        return {};
    std::tm noon {};
    noon.tm_year = static_cast<int>(day.year - 1900);
    noon.tm_mon = static_cast<int>(day.month - 1);
    noon.tm_mday = static_cast<int>(day.day);
    noon.tm_hour = 12;
    // A negative value lets mktime work out whether daylight saving applies on that day.
    noon.tm_isdst = -1;
    const std::time_t time = std::mktime(&noon);
    // mktime rolls 30 February into March, as a calendar does; it answers -1 both for failure and
    // for one second before the epoch, which noon never is.
    if (time == -1)
        return {};
    return instantFromSeconds(static_cast<double>(time));
}

} // namespace vellory
