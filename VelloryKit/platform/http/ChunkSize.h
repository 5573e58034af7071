#pragma once

#include "platform/text/Text.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vellory::http {

// The size a chunk-size line of a chunked HTTP/1.1 body gives: hex digits, with white space around
// them, then any extensions after a ';'. None when the line holds anything else (a sign would let
// "-0" end a body early) or a size beyond std::int64_t.
inline std::optional<std::int64_t> chunkSize(std::string_view line)
{
    const auto digits = text::trimWhitespace(line.substr(0, line.find(';')));
    if (digits.empty())
        return std::nullopt;
    std::int64_t size = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0 || size > (INT64_MAX - digit) / 16)
            return std::nullopt;
        size = size * 16 + digit;
    }
    return size;
}

} // namespace vellory::http
