#pragma once

#include <array>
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

// YYYY-MM-DDTHH:MM:SS.mmmZ in UTC, rounded to the nearest millisecond (halves away from zero),
// but never past 9999-12-31T23:59:59.999Z for an instant within the year 9999. Nothing when the
// instant is not finite or falls outside the years 0000 to 9999, which the form cannot hold.
std::optional<std::string> isoText(Instant instant);
// The same characters in place, for writers that copy them on at once.
using ISOChars = std::array<char, 24>;
std::optional<ISOChars> isoChars(Instant instant);

// Which zones a date and time may carry: the project file writes and reads UTC only; answers of
// outside services may use any offset RFC 3339 allows.
enum class ZoneForms { utcOnly, utcOrOffset };

// Reads YYYY-MM-DDTHH:MM:SS.fffZ (one or more fraction digits) or YYYY-MM-DDTHH:MM:SSZ in UTC, and,
// with `utcOrOffset`, either form with an offset from UTC in place of the Z (+02:00, -05:30).
std::optional<Instant> parseISOInstant(std::string_view text, ZoneForms zones = ZoneForms::utcOnly);

// What the project file holds of a date: the UTC form read to the millisecond it writes, with any
// further fraction digits cut towards the past, so that every date it reads can be written back.
std::optional<Instant> parseFileInstant(std::string_view text);

} // namespace vellory
