/*
 * Writes a calendar day as fixed-form text, reads it back, and decides which year, month and day
 * numbers name a real day. Reading settles only the shape and the digits; the numbers then pass
 * through the same check as those given separately.
 */
#include "model/time/CalendarDay.h"

#include "model/records/NumberText.h"

#include <chrono>

namespace vellory {

std::string CalendarDay::description() const
{
    std::string text;
    appendZeroPadded(text, year, 4);
    text.push_back('-');
    appendZeroPadded(text, month, 2);
    text.push_back('-');
    appendZeroPadded(text, day, 2);
    return text;
}

std::optional<CalendarDay> CalendarDay::parse(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    std::int64_t parts[3] = {};
    // Each pair is a start and a length: {5, 2} reads the month from characters 5 and 6.
    const std::pair<std::size_t, std::size_t> pieces[3] = {{0, 4}, {5, 2}, {8, 2}};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t p = pieces[i].first; p < pieces[i].first + pieces[i].second; ++p) {
            if (text[p] < '0' || text[p] > '9')
                return std::nullopt;
            parts[i] = parts[i] * 10 + (text[p] - '0');
        }
    }
    return validated(parts[0], parts[1], parts[2]);
}

std::optional<CalendarDay> CalendarDay::validated(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Beyond what the calendar represents, the day cannot be formed.
    if (year < -32767 || year > 32767 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // The range check has to come first, because chrono's month and day do not keep large values:
    // month 257 could pass as month 1.
    const std::chrono::year_month_day date {std::chrono::year(static_cast<int>(year)),
        std::chrono::month(static_cast<unsigned>(month)), std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok())
        return std::nullopt;
    return CalendarDay {year, month, day};
}

} // namespace vellory
