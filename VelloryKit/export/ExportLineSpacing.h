/*
 * Ties each line spacing choice to three things: the string saved options hold, the label a person
 * reads and the factor applied to the font size. The strings in the table are what gets saved, so
 * changing one makes options saved with it fall back to the default spacing.
 */
#pragma once

#include "model/file/RawValue.h"

#include <array>
#include <string_view>

namespace vellory {

enum class ExportLineSpacing { single, compact, standard, oneAndHalf, double_ };

template<> struct RawValues<ExportLineSpacing> {
    static constexpr std::array<std::pair<ExportLineSpacing, std::string_view>, 5> table {{
        {ExportLineSpacing::single, "single"},
        {ExportLineSpacing::compact, "compact"},
        {ExportLineSpacing::standard, "standard"},
        {ExportLineSpacing::oneAndHalf, "one_and_half"},
        {ExportLineSpacing::double_, "double"},
    }};
};

constexpr std::string_view title(ExportLineSpacing spacing)
{
    switch (spacing) {
    case ExportLineSpacing::single:
        return "Single";
    case ExportLineSpacing::compact:
        return "1.15";
    case ExportLineSpacing::standard:
        return "1.25";
    case ExportLineSpacing::oneAndHalf:
        return "1.5";
    case ExportLineSpacing::double_:
        return "Double";
    }
    return {};
}

// The line height as a multiple of the font size.
constexpr double multiple(ExportLineSpacing spacing)
{
    switch (spacing) {
    case ExportLineSpacing::single:
        return 1.0;
    case ExportLineSpacing::compact:
        return 1.15;
    case ExportLineSpacing::standard:
        return 1.25;
    case ExportLineSpacing::oneAndHalf:
        return 1.5;
    case ExportLineSpacing::double_:
        return 2.0;
    }
    // Reached only by a value that names no case; a factor of 1 still gives lines a height.
    return 1.0;
}

} // namespace vellory
