#pragma once

#include "export/RawValueLookup.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

// Whether a PDF comes out as book pages or imposed on sheets to fold and bind.
enum class PrintAs { pages, sheets };

inline constexpr std::array allPrintAs {PrintAs::pages, PrintAs::sheets};

constexpr std::string_view rawValue(PrintAs printAs)
{
    return printAs == PrintAs::pages ? "pages" : "sheets";
}

constexpr std::string_view title(PrintAs printAs)
{
    return printAs == PrintAs::pages ? "Pages" : "Sheets to fold and bind";
}

constexpr std::optional<PrintAs> printAsFromRawValue(std::string_view raw)
{
    return caseWithRawValue(allPrintAs, raw);
}

} // namespace vellory
