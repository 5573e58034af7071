/*
 * Pairs each binding style with the string that saved options store and the title people read; an
 * altered string would make options already saved fall back to the default binding.
 */
#pragma once

#include "model/file/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

enum class BindingStyle { signatures, booklet };

template<> struct RawValues<BindingStyle> {
    static constexpr std::array<std::pair<BindingStyle, std::string_view>, 2> table {{
        {BindingStyle::signatures, "signatures"},
        {BindingStyle::booklet, "booklet"},
    }};
};

constexpr std::string_view title(BindingStyle binding)
{
    return binding == BindingStyle::signatures ? "Sewn signatures" : "Single booklet (saddle stitch)";
}

} // namespace vellory
