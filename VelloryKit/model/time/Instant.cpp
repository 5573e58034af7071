#include "model/time/Instant.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

using namespace std::chrono;

// Reads exactly `count` ASCII digits at `pos`.
std::optional<int> digitsAt(std::string_view text, std::size_t pos, std::size_t count)
{
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

constexpr std::int64_t lowestMillisecond = -62'167'219'200'000; // 0000-01-01T00:00:00.000Z
constexpr std::int64_t highestMillisecond = 253'402'300'799'999; // 9999-12-31T23:59:59.999Z

double roundedMilliseconds(Instant instant)
{
    const double exact = instant.time_since_epoch().count() * 1000.0;
    const double milliseconds = std::round(exact);
    // The last millisecond of the year 9999 is read from a file but its second half would round
    // into the year 10000: it is the last millisecond instead, so that what was read can be saved.
    if (exact < static_cast<double>(highestMillisecond) + 1)
        return std::min(milliseconds, static_cast<double>(highestMillisecond));
    return milliseconds;
}

} // namespace

std::optional<ISOChars> isoChars(Instant instant)
{
    const double milliseconds = roundedMilliseconds(instant);
    if (!std::isfinite(milliseconds) || milliseconds < static_cast<double>(lowestMillisecond)
        || milliseconds > static_cast<double>(highestMillisecond))
        return std::nullopt;
    const auto ms = static_cast<std::int64_t>(milliseconds);
    // Floor division keeps the milliseconds from 0 to 999 before 1970 as well.
    const auto time = sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms));
    const auto day = floor<days>(time);
    const year_month_day date {day};
    const hh_mm_ss clock {time - day};

    ISOChars chars;
    char* at = chars.data();
    // Every field is within its width here: the year lies between 0000 and 9999.
    const auto put = [&at](std::int64_t value, int width, char after) {
        for (int i = width - 1; i >= 0; --i) {
            at[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        at += width;
        *at++ = after;
    };
    put(static_cast<int>(date.year()), 4, '-');
    put(static_cast<unsigned>(date.month()), 2, '-');
    put(static_cast<unsigned>(date.day()), 2, 'T');
    put(clock.hours().count(), 2, ':');
    put(clock.minutes().count(), 2, ':');
    put(clock.seconds().count(), 2, '.');
    put(clock.subseconds().count(), 3, 'Z');
    return chars;
}

std::optional<std::string> isoText(Instant instant)
{
    if (const auto chars = isoChars(instant))
        return std::string(chars->data(), chars->size());
    return std::nullopt;
}

namespace {

// The fields of YYYY-MM-DDTHH:MM:SS[.fff…](Z|±HH:MM): the whole milliseconds since 1970 and the
// fraction of a millisecond beyond them, kept in digits so that nothing is lost to a double.
struct ISOFields {
    std::int64_t wholeMilliseconds = 0;
    std::int64_t subMillisecondDigits = 0; // the fraction's digits after the third
    double subMillisecondScale = 1;        // 10 to the power of their count
};

std::optional<ISOFields> parseISOFields(std::string_view text, ZoneForms zones)
{
    // YYYY-MM-DDTHH:MM:SS, then an optional fraction, then Z or an offset from UTC (+HH:MM, -HH:MM).
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':'
        || text[16] != ':')
        return std::nullopt;
    std::size_t zoneLength = 1;
    minutes offset {0};
    if (text.back() != 'Z') {
        if (zones == ZoneForms::utcOnly)
            return std::nullopt;
        zoneLength = 6;
        if (text.size() < 19 + zoneLength)
            return std::nullopt;
        const auto zone = text.substr(text.size() - zoneLength);
        const auto zoneHours = digitsAt(zone, 1, 2), zoneMinutes = digitsAt(zone, 4, 2);
        if ((zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || !zoneHours || !zoneMinutes
            || *zoneHours > 23 || *zoneMinutes > 59)
            return std::nullopt;
        offset = hours(*zoneHours) + minutes(*zoneMinutes);
        if (zone[0] == '-')
            offset = -offset;
    }
    const auto year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), dayOfMonth = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    if (!year || !month || !dayOfMonth || !hour || !minute || !second)
        return std::nullopt;
    const year_month_day date {std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
        std::chrono::day(static_cast<unsigned>(*dayOfMonth))};
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;

    // The first three digits of the fraction are the millisecond; digits beyond a nanosecond say
    // nothing a double of seconds could keep.
    std::int64_t milliseconds = 0;
    ISOFields fields;
    const auto fractionText = text.substr(19, text.size() - 19 - zoneLength);
    if (!fractionText.empty()) {
        if (fractionText.size() < 2 || fractionText.front() != '.')
            return std::nullopt;
        int digits = 0;
        for (char c : fractionText.substr(1)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            if (digits < 3) {
                milliseconds = milliseconds * 10 + (c - '0');
            } else if (digits < 9) {
                fields.subMillisecondDigits = fields.subMillisecondDigits * 10 + (c - '0');
                fields.subMillisecondScale *= 10;
            }
            ++digits;
        }
        for (int i = digits; i < 3; ++i)
            milliseconds *= 10;
    }
    // A time at an offset ahead of UTC is that much earlier in UTC.
    const auto wholeSeconds
        = sys_days(date).time_since_epoch() + hours(*hour) + minutes(*minute) + seconds(*second) - offset;
    fields.wholeMilliseconds = duration_cast<std::chrono::milliseconds>(wholeSeconds).count() + milliseconds;
    return fields;
}

} // namespace

std::optional<Instant> parseISOInstant(std::string_view text, ZoneForms zones)
{
    const auto fields = parseISOFields(text, zones);
    if (!fields)
        return std::nullopt;
    const double milliseconds = static_cast<double>(fields->wholeMilliseconds)
        + static_cast<double>(fields->subMillisecondDigits) / fields->subMillisecondScale;
    return instantFromSeconds(milliseconds / 1000.0);
}

std::optional<Instant> parseFileInstant(std::string_view text)
{
    // The fraction is never negative, so dropping its digits after the millisecond cuts towards
    // the past: a time in the last millisecond of the year 9999 stays in it.
    const auto fields = parseISOFields(text, ZoneForms::utcOnly);
    if (!fields)
        return std::nullopt;
    return instantFromSeconds(static_cast<double>(fields->wholeMilliseconds) / 1000.0);
}

} // namespace vellory
