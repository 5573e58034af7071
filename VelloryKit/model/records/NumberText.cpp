#include "model/records/NumberText.h"

#include <charconv>
#include <cmath>

namespace vellory {

std::string formatNumber(double value)
{
    return formatNumber(value, 3);
}

std::string formatNumber(double value, int decimals)
{
    // Fixed notation, as "%.3f" in the POSIX locale; to_chars never consults the locale, so a
    // German desktop still gets a full stop.
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, error == std::errc {} ? end : buffer);
    if (text.find('.') != std::string::npos) {
        while (text.ends_with('0'))
            text.pop_back();
        if (text.ends_with('.'))
            text.pop_back();
    }
    // A tiny negative value rounds to "-0.000"; a minus sign in front of nothing reads as an error.
    if (text == "-0")
        return "0";
    return text;
}

double roundToOneDecimal(double value)
{
    return std::round(value * 10) / 10;
}

void appendZeroPadded(std::string& out, std::int64_t value, int width)
{
    char digits[24];
    const bool negative = value < 0;
    // Negated as unsigned: the lowest 64-bit value has no positive counterpart.
    const std::uint64_t magnitude
        = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    if (negative)
        out.push_back('-');
    for (auto n = end - digits + (negative ? 1 : 0); n < width; ++n)
        out.push_back('0');
    out.append(digits, end);
}

} // namespace vellory
