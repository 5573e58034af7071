#pragma once

#include <QList>
#include <QRect>

#include <optional>
#include <string_view>

class QWidget;

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

class Preferences;

// Where the main window was and how big, kept between starts in the preferences as
// {"x", "y", "width", "height", "maximized"}: the frame it has when not maximised, and whether it
// was maximised.
namespace WindowFrame {

inline constexpr std::string_view key = "windowFrame";

struct Saved {
    QRect normal;
    bool maximized = false;

    friend bool operator==(const Saved&, const Saved&) = default;
};

// None when nothing usable is stored: a missing key, a value of another shape, an empty frame.
std::optional<Saved> read(const UserDefaults& defaults);
void save(Preferences& preferences, const QWidget& window);

// The frame where it is when it lies wholly on the screens (their available areas, so a frame
// may span two); otherwise moved onto the primary screen, no bigger than it (but never below the window's
// minimum), kept where it was as far as the screen allows.
QRect fitted(const QRect& frame, const QSize& minimum, const QList<QRect>& screens, const QRect& primary);

// Puts the window where it was, on the screens there are now; before the window is shown. Nothing
// changes when nothing is stored.
void restore(QWidget& window, const UserDefaults& defaults);

} // namespace WindowFrame

} // namespace vellory::app
