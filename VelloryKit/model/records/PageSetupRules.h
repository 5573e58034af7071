#pragma once

#include "model/records/ClosedRange.h"
#include "model/records/PageSetup.h"

#include <optional>

namespace vellory {

// The bounds a page setup is brought inside before a book is laid out, with the value that
// replaces one that is not a finite number.
struct PageSetupBounds {
    static constexpr ClosedRange<double> trimSide {50, 500};
    static constexpr double trimSideFallback = 148;
    static constexpr ClosedRange<double> margin {5, 60};
    static constexpr double marginFallback = 25;
    static constexpr ClosedRange<double> bleed {0, 10};
    static constexpr double bleedFallback = 0;
    static constexpr ClosedRange<double> paperThickness {0.05, 0.5};
    static constexpr double paperThicknessFallback = 0.1;
};

// A copy with every measure inside its bounds; a named trim, the switches and the layouts stay.
PageSetup normalized(const PageSetup& page);

// Chapters can open on a right-hand page only in a book of facing pages.
constexpr bool opensChaptersRecto(const PageSetup& page)
{
    return page.facingPages && page.chaptersOpenRecto;
}

constexpr Margins allMargins(double mm)
{
    return {mm, mm, mm, mm};
}

// The common value when all four margins are equal.
std::optional<double> uniformMargin(const Margins& margins);

} // namespace vellory
