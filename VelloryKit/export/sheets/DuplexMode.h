/*
 * Gives each printing mode a string for saved options and a title for people, where the edge named
 * is the one the paper flips on.
 */
#pragma once

#include "model/file/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

// How the two sides of a sheet get printed.
enum class DuplexMode { printer, printerLongEdge, frontsThenBacks };

template<> struct RawValues<DuplexMode> {
    static constexpr std::array<std::pair<DuplexMode, std::string_view>, 3> table {{
        {DuplexMode::printer, "printer"},
        {DuplexMode::printerLongEdge, "printer_long_edge"},
        {DuplexMode::frontsThenBacks, "fronts_then_backs"},
    }};
};

constexpr std::string_view title(DuplexMode mode)
{
    switch (mode) {
    case DuplexMode::printer:
        return "The printer does both sides, short edge";
    case DuplexMode::printerLongEdge:
        return "The printer does both sides, long edge";
    case DuplexMode::frontsThenBacks:
        return "Fronts, then backs";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can
    // still warn about an enumerator that has no case.
    return {};
}

} // namespace vellory
