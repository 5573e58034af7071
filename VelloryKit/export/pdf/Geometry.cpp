#include "export/pdf/Geometry.h"

#include "model/records/PageSetupRules.h"
#include "model/records/TrimSizeText.h"

#include <algorithm>

namespace vellory::PDFRenderer {

namespace {

double pointsFromMM(double mm)
{
    return mm * 72 / 25.4;
}

// Scales a pair of margins down together when they take more than `limit`; a sum of exactly the
// limit is kept.
void cap(double& first, double& second, double limit)
{
    const double sum = first + second;
    if (sum > limit) {
        first *= limit / sum;
        second *= limit / sum;
    }
}

} // namespace

Geometry Geometry::fromPageSetup(const PageSetup& setup)
{
    const PageSetup page = normalized(setup);
    Geometry geometry;
    geometry.trim = points(page.trim);
    geometry.bleed = pointsFromMM(page.bleedMM);
    geometry.top = pointsFromMM(page.margins.top);
    geometry.bottom = pointsFromMM(page.margins.bottom);
    geometry.inside = pointsFromMM(page.margins.inside);
    geometry.outside = pointsFromMM(page.margins.outside);
    // The vertical cap follows the page's shorter side, so a landscape page keeps room for text too.
    cap(geometry.top, geometry.bottom, 2 * std::min(geometry.trim.width, geometry.trim.height) / 3);
    cap(geometry.inside, geometry.outside, 2 * geometry.trim.width / 3);
    geometry.facing = page.facingPages;
    return geometry;
}

Rect Geometry::textArea(PageSide side) const
{
    const double left = facing && side == PageSide::verso ? outside : inside;
    return {bleed + left, bleed + bottom, textWidth(), textHeight()};
}

} // namespace vellory::PDFRenderer
