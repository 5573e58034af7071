#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

#include <optional>

class QDialog;
class QWidget;

namespace vellory::app {

// What keeps a window on the screen it opens on: the screen's available area (without panels and
// docks), the room a window's content has in it once its title bar and borders are counted, and
// the place of a sheet or alert centred over the main window and moved inside that area.
namespace ScreenFit {

// The available area of the screen the window is on (the primary screen's before it has one).
QRect availableArea(const QWidget& window);
// Every screen's available area, the primary screen's first.
QList<QRect> availableAreas();
// Tests and screenshots stand in a screen of their own: every window is then measured against
// this area. None: the real screens again.
void setAvailableArea(std::optional<QRect> area);

// The title bar and borders the window manager has put around the shown window; none until it
// has framed it.
std::optional<QMargins> framing(const QWidget& window);
// The title bar and borders the window has or will have: its own once framed, else those of the
// window it belongs to (a sheet gets what its main window has), else those of any framed window
// of the application; none when no window is framed yet.
QMargins decoration(const QWidget& window);

// The largest the window's content may be: the available area less the decoration.
QRect room(const QWidget& window);

// Where a frame of the size goes: centred over the frame of the other window, then moved inside
// the area (its top left corner kept inside when it is bigger than the area).
QPoint centredOver(const QSize& frame, const QRect& over, const QRect& area);
// The frame moved inside the area, as little as it takes.
QRect movedInside(const QRect& frame, const QRect& area);

// A sheet or alert opens wholly on the screen: centred over the window it belongs to and moved
// inside the available area, and kept inside it when it grows. Its content keeps to room()
// (a SheetFrame scrolls its middle to do so).
void keepOnScreen(QDialog& dialog);

} // namespace ScreenFit

} // namespace vellory::app
