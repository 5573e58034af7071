#pragma once

#include "model/file/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

// What becomes of a last signature that the pages do not fill.
enum class LastSignature { smaller, padded };

template<> struct RawValues<LastSignature> {
    static constexpr std::array<std::pair<LastSignature, std::string_view>, 2> table {{
        {LastSignature::smaller, "smaller"},
        {LastSignature::padded, "padded"},
    }};
};

constexpr std::string_view title(LastSignature last)
{
    return last == LastSignature::smaller ? "Smaller" : "Same size, padded with blank pages";
}

} // namespace vellory
