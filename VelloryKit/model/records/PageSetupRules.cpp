/*
 * Brings the measures of a page setup inside PageSetupBounds, working on a copy, and finds the
 * margin shared by all four sides. Custom trim sides, margins and paper thickness go through one
 * helper.
 */
#include "model/records/PageSetupRules.h"

#include <cmath>

namespace vellory {
namespace {

// Finiteness is tested first because clamping gives a NaN no sensible place. A trim side of 700
// becomes 500, while an infinite one becomes the fallback 148.
double bounded(double value, const ClosedRange<double>& range, double fallback)
{
    return std::isfinite(value) ? range.clamp(value) : fallback;
}

} // namespace

PageSetup normalized(const PageSetup& page)
{
    using Bounds = PageSetupBounds;
    PageSetup result = page;
    // Named sizes keep their sides untouched, as equality ignores them.
    if (result.trim.name == TrimSize::Name::custom) {
        result.trim.customWidthMM
            = bounded(page.trim.customWidthMM, Bounds::trimSide, Bounds::trimSideFallback);
        result.trim.customHeightMM
            = bounded(page.trim.customHeightMM, Bounds::trimSide, Bounds::trimSideFallback);
    }
    for (double Margins::*side : {&Margins::top, &Margins::bottom, &Margins::inside, &Margins::outside})
        result.margins.*side = bounded(page.margins.*side, Bounds::margin, Bounds::marginFallback);
    // Also turns a negative zero into a plain zero.
    result.bleedMM = page.bleedMM <= 0 ? 0 : bounded(page.bleedMM, Bounds::bleed, Bounds::bleedFallback);
    result.paperThicknessMM
        = bounded(page.paperThicknessMM, Bounds::paperThickness, Bounds::paperThicknessFallback);
    return result;
}

std::optional<double> uniformMargin(const Margins& margins)
{
    if (margins.top == margins.bottom && margins.top == margins.inside && margins.top == margins.outside)
        return margins.top;
    return std::nullopt;
}

} // namespace vellory
