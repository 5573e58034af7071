#pragma once

#include <string_view>

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

struct PaneRange {
    double lower;
    double upper;

    double clamp(double width) const { return width < lower ? lower : (width > upper ? upper : width); }
};

// How the main window shares its width between the sidebar, the detail pane and the inspector.
// The author's preferred widths are kept as set; a narrow window squeezes the panes without
// rewriting them, so they come back when it grows. The inspector gives way first (never below its
// lower bound), then the sidebar, so that the detail pane keeps room to write in.
namespace PaneLayout {

inline constexpr std::string_view sidebarWidthKey = "sidebarWidth";
inline constexpr std::string_view inspectorWidthKey = "inspectorWidth";
inline constexpr double sidebarDefault = 240;
inline constexpr double inspectorDefault = 300;
inline constexpr PaneRange sidebarRange {180, 360};
inline constexpr PaneRange inspectorRange {240, 460};
inline constexpr double detailRoom = 380;
inline constexpr double dividerWidth = 8;

struct Widths {
    double sidebar = 0;
    double detail = 0;
    // 0 while the inspector is hidden.
    double inspector = 0;

    friend bool operator==(const Widths&, const Widths&) = default;
};

// The widths shown in `available` pixels (the window less its side insets); the dividers take the
// rest.
Widths shownWidths(
    double available, double sidebarPreference, double inspectorPreference, bool showInspector);

// The stored preferences: the default for a missing value or one that is not a finite number, and
// kept within the pane's range.
double sidebarPreference(const UserDefaults& defaults);
double inspectorPreference(const UserDefaults& defaults);

} // namespace PaneLayout

} // namespace vellory::app
