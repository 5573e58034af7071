/*
 * Splits the window's width between the panes from the stored preferences, which are read and
 * bounded here but never written.
 */
#include "window/PaneLayout.h"

#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace vellory::app::PaneLayout {

namespace {

double storedWidth(const UserDefaults& defaults, std::string_view key, double fallback, PaneRange range)
{
    const auto stored = defaults.number(key);
    // NaN would pass through clamp unchanged, as both of its comparisons are false.
    if (!stored || !std::isfinite(*stored))
        return fallback;
    return range.clamp(*stored);
}

} // namespace

Widths shownWidths(double available, double sidebarPreference, double inspectorPreference, bool showInspector)
{
    // With 900 available and preferences of 240 and 300, the room is 884. The inspector may take
    // 324, so it keeps 300; the sidebar may take 204, so it shrinks to that; the detail pane gets
    // 380.
    const double gap = showInspector ? 2 * dividerWidth : dividerWidth;
    const double room = available - gap;
    Widths widths;
    if (showInspector)
        widths.inspector = std::min(
            inspectorPreference, std::max(room - sidebarRange.lower - detailRoom, inspectorRange.lower));
    widths.sidebar
        = std::min(sidebarPreference, std::max(room - widths.inspector - detailRoom, sidebarRange.lower));
    widths.detail = room - widths.inspector - widths.sidebar;
    return widths;
}

double sidebarPreference(const UserDefaults& defaults)
{
    return storedWidth(defaults, sidebarWidthKey, sidebarDefault, sidebarRange);
}

double inspectorPreference(const UserDefaults& defaults)
{
    return storedWidth(defaults, inspectorWidthKey, inspectorDefault, inspectorRange);
}

} // namespace vellory::app::PaneLayout
