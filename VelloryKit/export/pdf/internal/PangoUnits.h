#pragma once

#include <pango/pango.h>

namespace vellory::PDFRenderer {

// Pango counts lengths in units of 1/PANGO_SCALE point (one pango point is one PDF point).
inline int pangoUnits(double points)
{
    return static_cast<int>(points * PANGO_SCALE + (points < 0 ? -0.5 : 0.5));
}

inline double pangoPoints(int units)
{
    return units / static_cast<double>(PANGO_SCALE);
}

} // namespace vellory::PDFRenderer
