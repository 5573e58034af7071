#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellory::testing {

// The piece written the given number of times in a row.
inline std::string repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace vellory::testing
