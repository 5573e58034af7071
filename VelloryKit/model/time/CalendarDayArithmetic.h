#pragma once

#include "model/time/CalendarDay.h"
#include "model/time/Instant.h"

#include <cstdint>

namespace vellory {

// Day arithmetic runs in the Gregorian calendar in UTC, so neither the author's time zone nor a
// daylight-saving change between two days moves the answer. A day that does not exist (30
// February) rolls over as a calendar would; a day outside the years -32767 to 32767 is beyond it.

// The day that many days later (earlier for a negative count); the day itself when the result
// would fall beyond the calendar.
CalendarDay adding(const CalendarDay& day, std::int64_t days);

// Whole days from `from` to `to`: negative when `to` is earlier, 0 when either is beyond the calendar.
std::int64_t daysUntil(const CalendarDay& from, const CalendarDay& to);

// The local day of an instant: the only day that follows the process's time zone, because "today"
// is the author's today. 1970-01-01 when the instant has no local day.
CalendarDay calendarDayFromDate(Instant instant);

// Noon of the day in the process's time zone; the epoch when the zone cannot form it.
Instant localNoon(const CalendarDay& day);

} // namespace vellory
