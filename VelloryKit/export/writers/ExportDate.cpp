/*
 * Splits an instant into a UTC calendar day and time of day, and prints them as ISO 8601 text to
 * the second.
 */
#include "export/writers/internal/ExportDate.h"

#include "model/records/NumberText.h"

#include <cmath>

namespace vellory::writers {

ExportDate ExportDate::of(Instant instant)
{
    using namespace std::chrono;
    double seconds = instant.time_since_epoch().count();
    // The years -9999 to 9999 keep every field of the calendar in range.
    constexpr double limit = 253'402'300'799.0;
    // Tested before clamping, which would turn NaN or an infinity into one of the limits instead
    // of the start of 1970.
    if (!std::isfinite(seconds))
        seconds = 0;
    // Rounds down, not toward zero: half a second before 1970 becomes -1, which is
    // 1969-12-31T23:59:59. Clamping first keeps the cast to an integer in range.
    seconds = std::floor(std::fmax(-limit, std::fmin(limit, seconds)));
    const sys_seconds moment {std::chrono::seconds(static_cast<std::int64_t>(seconds))};
    // Flooring to the day keeps the time of day from going negative before 1970.
    const sys_days day = floor<days>(moment);
    return {year_month_day(day), hh_mm_ss<std::chrono::seconds>(moment - day)};
}

std::string ExportDate::isoText() const
{
    std::string text;
    appendZeroPadded(text, static_cast<int>(day.year()), 4);
    text += '-';
    appendZeroPadded(text, static_cast<unsigned>(day.month()), 2);
    text += '-';
    appendZeroPadded(text, static_cast<unsigned>(day.day()), 2);
    text += 'T';
    appendZeroPadded(text, time.hours().count(), 2);
    text += ':';
    appendZeroPadded(text, time.minutes().count(), 2);
    text += ':';
    appendZeroPadded(text, time.seconds().count(), 2);
    text += 'Z';
    return text;
}

} // namespace vellory::writers
