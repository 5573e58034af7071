#pragma once

#include "model/records/Dimensions.h"
#include "model/records/PageSetup.h"
#include "model/file/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

// A sheet of printer paper; every sheet is used landscape.
enum class SheetSize { a4, a3, letter, tabloid };

template<> struct RawValues<SheetSize> {
    static constexpr std::array<std::pair<SheetSize, std::string_view>, 4> table {{
        {SheetSize::a4, "a4"},
        {SheetSize::a3, "a3"},
        {SheetSize::letter, "letter"},
        {SheetSize::tabloid, "tabloid"},
    }};
};

constexpr std::string_view title(SheetSize size)
{
    switch (size) {
    case SheetSize::a4:
        return "A4";
    case SheetSize::a3:
        return "A3";
    case SheetSize::letter:
        return "US Letter";
    case SheetSize::tabloid:
        return "Tabloid";
    }
    return {};
}

// Millimetres, turned landscape: the width is the long side.
constexpr Dimensions landscapeMM(SheetSize size)
{
    switch (size) {
    case SheetSize::a4:
        return {297, 210};
    case SheetSize::a3:
        return {420, 297};
    case SheetSize::letter:
        return {279.4, 215.9};
    case SheetSize::tabloid:
        return {431.8, 279.4};
    }
    return {};
}

constexpr double areaMM2(SheetSize size)
{
    const Dimensions sheet = landscapeMM(size);
    return sheet.width * sheet.height;
}

// Whether the sheet, turned landscape, holds two pages of the trim side by side, allowing 1 mm
// across and 0.5 mm down for the way paper sizes are rounded.
bool holdsTwo(SheetSize sheet, const TrimSize& trim);

// The sheet of least area that holds two pages of the trim; none when no sheet does.
std::optional<SheetSize> smallestHolding(const TrimSize& trim);

} // namespace vellory
