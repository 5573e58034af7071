#pragma once

#include "model/file/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

// Whether a PDF comes out as book pages or imposed on sheets to fold and bind.
enum class PrintAs { pages, sheets };

template<> struct RawValues<PrintAs> {
    static constexpr std::array<std::pair<PrintAs, std::string_view>, 2> table {{
        {PrintAs::pages, "pages"},
        {PrintAs::sheets, "sheets"},
    }};
};

constexpr std::string_view title(PrintAs printAs)
{
    return printAs == PrintAs::pages ? "Pages" : "Sheets to fold and bind";
}

} // namespace vellory
