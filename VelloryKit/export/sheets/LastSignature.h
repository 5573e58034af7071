#pragma once

#include "export/RawValueLookup.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

// What becomes of a last signature that the pages do not fill.
enum class LastSignature { smaller, padded };

inline constexpr std::array allLastSignatures {LastSignature::smaller, LastSignature::padded};

constexpr std::string_view rawValue(LastSignature last)
{
    return last == LastSignature::smaller ? "smaller" : "padded";
}

constexpr std::string_view title(LastSignature last)
{
    return last == LastSignature::smaller ? "Smaller" : "Same size, padded with blank pages";
}

constexpr std::optional<LastSignature> lastSignatureFromRawValue(std::string_view raw)
{
    return caseWithRawValue(allLastSignatures, raw);
}

} // namespace vellory
