#pragma once

#include "widgets/ScreenFit.h"

#include <QRect>

namespace vellory::testing {

// The offscreen platform's one screen is 800 × 600, smaller than the main window's least size: the
// window tests run on a desktop screen this big, unless a test stands in a screen of its own.
inline constexpr QRect desktopScreen(0, 0, 1920, 1200);

inline void useDesktopScreen()
{
    app::ScreenFit::setAvailableArea(desktopScreen);
}

// While it lives, every window is measured against a screen whose available area is the one given.
class StandInScreen {
public:
    explicit StandInScreen(const QRect& area) { app::ScreenFit::setAvailableArea(area); }
    ~StandInScreen() { useDesktopScreen(); }
    StandInScreen(const StandInScreen&) = delete;
    StandInScreen& operator=(const StandInScreen&) = delete;
};

} // namespace vellory::testing
