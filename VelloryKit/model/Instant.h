#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// A moment in time: seconds since 1970-01-01T00:00:00Z as a double, like the dates of the file.
// The system clock converts to it implicitly: `Instant now = std::chrono::system_clock::now();`.
using Instant = std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<double>>;

constexpr Instant instantFromSeconds(double secondsSince1970)
{
    return Instant(std::chrono::duration<double>(secondsSince1970));
}

// YYYY-MM-DDTHH:MM:SS.mmmZ in UTC, rounded to the nearest millisecond (halves away from zero).
// Nothing when the instant is not finite or falls outside the years 0000 to 9999, which the
// form cannot hold.
std::optional<std::string> isoText(Instant instant);

// Reads YYYY-MM-DDTHH:MM:SS.fffZ (one or more fraction digits) or YYYY-MM-DDTHH:MM:SSZ in UTC.
std::optional<Instant> parseISOInstant(std::string_view text);

} // namespace vellory
