#pragma once

#include "export/RawValueLookup.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

// How the two sides of a sheet get printed.
enum class DuplexMode { printer, printerLongEdge, frontsThenBacks };

inline constexpr std::array allDuplexModes {
    DuplexMode::printer, DuplexMode::printerLongEdge, DuplexMode::frontsThenBacks};

constexpr std::string_view rawValue(DuplexMode mode)
{
    switch (mode) {
    case DuplexMode::printer:
        return "printer";
    case DuplexMode::printerLongEdge:
        return "printer_long_edge";
    case DuplexMode::frontsThenBacks:
        return "fronts_then_backs";
    }
    return {};
}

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
    return {};
}

constexpr std::optional<DuplexMode> duplexModeFromRawValue(std::string_view raw)
{
    return caseWithRawValue(allDuplexModes, raw);
}

} // namespace vellory
