#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace vellory {

// An integer in decimal digits, a minus sign first when negative; never through the locale.
inline std::string decimalText(std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

} // namespace vellory
