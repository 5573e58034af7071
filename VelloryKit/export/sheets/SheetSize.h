#pragma once

#include "export/RawValueLookup.h"
#include "model/Dimensions.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

// A sheet of printer paper; every sheet is used landscape.
enum class SheetSize { a4, a3, letter, tabloid };

inline constexpr std::array allSheetSizes {
    SheetSize::a4, SheetSize::a3, SheetSize::letter, SheetSize::tabloid};

constexpr std::string_view rawValue(SheetSize size)
{
    switch (size) {
    case SheetSize::a4:
        return "a4";
    case SheetSize::a3:
        return "a3";
    case SheetSize::letter:
        return "letter";
    case SheetSize::tabloid:
        return "tabloid";
    }
    return {};
}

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

constexpr std::optional<SheetSize> sheetSizeFromRawValue(std::string_view raw)
{
    return caseWithRawValue(allSheetSizes, raw);
}

} // namespace vellory
