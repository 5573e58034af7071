#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// A date without a time, in the one Gregorian calendar in UTC that all day arithmetic uses, so
// that days never depend on the author's time zone or on daylight-saving changes.
struct CalendarDay {
    std::int64_t year = 1970;
    std::int64_t month = 1;
    std::int64_t day = 1;

    // YYYY-MM-DD, the year padded to at least four digits.
    std::string description() const;

    // Reads exactly four, two and two ASCII digits separated by "-", naming a day that exists.
    static std::optional<CalendarDay> parse(std::string_view text);

    // The day when it exists in the Gregorian calendar (no 30 February), else nothing.
    static std::optional<CalendarDay> validated(std::int64_t year, std::int64_t month, std::int64_t day);

    friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
    friend auto operator<=>(const CalendarDay&, const CalendarDay&) = default;
};

} // namespace vellory
