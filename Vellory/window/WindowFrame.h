#pragma once

#include <QList>
#include <QMargins>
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

// The window's frame (its content's rectangle) where it is when, with the decoration around it, it
// lies wholly on the screens (their available areas, so a frame may span two); otherwise moved onto
// the primary screen, no bigger than the room the decoration leaves there (but never below the
// window's minimum), kept where it was as far as the screen allows.
QRect fitted(const QRect& frame, const QMargins& decoration, const QSize& minimum,
    const QList<QRect>& screens, const QRect& primary);

// The rectangle of a window's content of the size whose frame (the content with the decoration
// around it) is centred on the area, moved inside it where it is as big.
QRect centred(const QSize& size, const QMargins& decoration, const QRect& area);

// Puts the window where it was, on the screens there are now, or, when nothing usable is stored,
// gives it the first start's size, shrunk to the screen's room, and centres it on the screen;
// before the window is shown. True for such a first start.
bool restore(QWidget& window, const UserDefaults& defaults, const QSize& firstSize);

// Once the window manager has framed the shown window (its title bar is known only then): brings a
// frame that runs off the available area back inside it, shrinking it as far as its minimum
// allows, and centres it again when `centre` (a first start's window, centred before its title
// bar was known). False while the window is not framed yet (so there is nothing to go by), true
// after.
bool settle(QWidget& window, bool centre = false);

} // namespace WindowFrame

} // namespace vellory::app
