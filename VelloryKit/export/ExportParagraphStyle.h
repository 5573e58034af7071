#pragma once

#include "model/file/RawValue.h"

#include <array>
#include <string_view>

namespace vellory {

// Spaced paragraphs are separated by space; indented ones have none between them and indent
// their first lines instead.
enum class ExportParagraphStyle { spaced, indented };

template<> struct RawValues<ExportParagraphStyle> {
    static constexpr std::array<std::pair<ExportParagraphStyle, std::string_view>, 2> table {{
        {ExportParagraphStyle::spaced, "spaced"},
        {ExportParagraphStyle::indented, "indented"},
    }};
};

constexpr std::string_view title(ExportParagraphStyle style)
{
    return style == ExportParagraphStyle::spaced ? "Space between" : "First line indented";
}

} // namespace vellory
