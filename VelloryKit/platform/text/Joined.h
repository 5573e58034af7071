#pragma once

#include <string>
#include <string_view>

namespace vellory {

// The parts (strings or string views) in order with the separator between each two.
template<class Parts> std::string joined(const Parts& parts, std::string_view separator)
{
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

} // namespace vellory
