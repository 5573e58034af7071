#pragma once

#include "export/RawValueLookup.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

enum class BindingStyle { signatures, booklet };

inline constexpr std::array allBindingStyles {BindingStyle::signatures, BindingStyle::booklet};

constexpr std::string_view rawValue(BindingStyle binding)
{
    return binding == BindingStyle::signatures ? "signatures" : "booklet";
}

constexpr std::string_view title(BindingStyle binding)
{
    return binding == BindingStyle::signatures ? "Sewn signatures" : "Single booklet (saddle stitch)";
}

constexpr std::optional<BindingStyle> bindingStyleFromRawValue(std::string_view raw)
{
    return caseWithRawValue(allBindingStyles, raw);
}

} // namespace vellory
