/*
 * Keeps the main window's place between starts and fits it to the screens. save() stores the
 * frame, read() takes back only a complete one, and restore() applies it before the window is
 * shown. settle() corrects the place once the real decoration is known; restore() returning true
 * is the case its `centre` is meant for. Both rely on fitted() and centred(), which measure the
 * content together with its decoration.
 */
#include "window/WindowFrame.h"

#include "core/Preferences.h"
#include "platform/UserDefaults.h"
#include "widgets/ScreenFit.h"

#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace vellory::app::WindowFrame {

namespace {

// The limit is checked before the cast, so the number fits an int, and a position plus a size
// stays at 2,000,000 or less.
std::optional<int> whole(const JSONValue& object, std::string_view name)
{
    const auto* value = object.find(name);
    const auto number = value ? value->intValue() : std::nullopt;
    if (!number || *number < -1'000'000 || *number > 1'000'000)
        return std::nullopt;
    return static_cast<int>(*number);
}

} // namespace

std::optional<Saved> read(const UserDefaults& defaults)
{
    const auto value = defaults.value(key);
    if (!value || !value->objectValue())
        return std::nullopt;
    const auto x = whole(*value, "x");
    const auto y = whole(*value, "y");
    const auto width = whole(*value, "width");
    const auto height = whole(*value, "height");
    // Negative positions are valid, as a screen may lie left of or above the primary one; a size
    // has to be positive.
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    const auto* maximized = value->find("maximized");
    // A missing or non-boolean value counts as not maximised and does not discard the frame.
    return Saved {QRect(*x, *y, *width, *height), maximized && maximized->boolValue().value_or(false)};
}

void save(Preferences& preferences, const QWidget& window)
{
    // For a maximised window this is the frame it returns to; geometry() would store the maximised
    // size.
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    preferences.set(std::string(key),
        JSONValue(JSONValue::Object {{"x", JSONValue(normal.x())}, {"y", JSONValue(normal.y())},
            {"width", JSONValue(normal.width())}, {"height", JSONValue(normal.height())},
            {"maximized", JSONValue(window.isMaximized())}}));
}

QRect fitted(const QRect& frame, const QMargins& decoration, const QSize& minimum,
    const QList<QRect>& screens, const QRect& primary)
{
    QRegion room;
    for (const auto& screen : screens)
        room += screen;
    // Empty when the screens together cover the whole decorated frame. On two screens of 1920
    // pixels side by side, a frame from 1800 to 2200 stays; with the second screen gone it is
    // moved.
    if ((QRegion(frame.marginsAdded(decoration)) - room).isEmpty())
        return frame;
    if (!primary.isValid())
        return frame;
    const QRect inner = primary.marginsRemoved(decoration);
    // The minimum wins over the room: with 1050 pixels of height left, a frame of 1200 becomes
    // 1050, but a minimum of 1100 keeps it at 1100.
    const QSize size(std::max(minimum.width(), std::min(frame.width(), inner.width())),
        std::max(minimum.height(), std::min(frame.height(), inner.height())));
    return ScreenFit::movedInside(QRect(frame.topLeft(), size), inner);
}

QRect centred(const QSize& size, const QMargins& decoration, const QRect& area)
{
    const QPoint corner = ScreenFit::centredOver(size.grownBy(decoration), area, area);
    // The corner belongs to the decorated frame; a title bar of 30 pixels moves the content down
    // by 30.
    return {corner + QPoint(decoration.left(), decoration.top()), size};
}

bool restore(QWidget& window, const UserDefaults& defaults, const QSize& firstSize)
{
    const QRect area = ScreenFit::availableArea(window);
    const QMargins decoration = ScreenFit::decoration(window);
    const auto saved = read(defaults);
    if (!saved) {
        // A window manager places a window that fills the screen's height in its corner: the
        // first window is placed by the application, in the middle.
        const QSize size
            = fitted(QRect(area.topLeft(), firstSize), decoration, window.minimumSize(), {area}, area).size();
        window.setGeometry(centred(size, decoration, area));
        return true;
    }
    const QList<QRect> screens = ScreenFit::availableAreas();
    // With no screens value(0) is an invalid rectangle, and fitted() then leaves the frame alone.
    window.setGeometry(fitted(saved->normal, decoration, window.minimumSize(), screens, screens.value(0)));
    // Added after the geometry, so the window has its normal frame to return to.
    if (saved->maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return false;
}

bool settle(QWidget& window, bool centre)
{
    const auto decoration = ScreenFit::framing(window);
    if (!decoration)
        return false;
    // A maximised or full-screen window gets its size from that state, so there is nothing to
    // settle.
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return true;
    const QRect area = ScreenFit::availableArea(window);
    QRect placed = fitted(window.geometry(), *decoration, window.minimumSize(), {area}, area);
    if (centre)
        placed = centred(placed.size(), *decoration, area);
    if (placed != window.geometry())
        window.setGeometry(placed);
    return true;
}

} // namespace vellory::app::WindowFrame
