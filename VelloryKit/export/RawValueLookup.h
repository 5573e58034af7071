#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vellory {

// The case of an enumeration whose raw value is exactly the given text (case-sensitive), found
// through the enumeration's own rawValue overload.
template<class Enum, std::size_t N>
constexpr std::optional<Enum> caseWithRawValue(const std::array<Enum, N>& cases, std::string_view raw)
{
    for (Enum candidate : cases) {
        if (rawValue(candidate) == raw)
            return candidate;
    }
    return std::nullopt;
}

} // namespace vellory
