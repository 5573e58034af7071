/*
 * Stores the main window's frame as a JSON object in the preferences and puts it back at the next
 * start. restore() passes the stored value through read(), which turns down anything malformed,
 * and then through fitted(), which corrects it for the screens now connected.
 */
#include "shell/app/WindowFrame.h"

#include "platform/UserDefaults.h"
#include "shell/app/Preferences.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vellory::app::WindowFrame {

namespace {

// None when the name is missing, the value is no integer, or it lies beyond a million either way.
// The bound keeps the cast to int exact and later sums of position and size far from overflow.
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
    // Negative positions are valid, as on a screen left of the primary one; only the size must be
    // positive.
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    const auto* maximized = value->find("maximized");
    return Saved {QRect(*x, *y, *width, *height), maximized && maximized->boolValue().value_or(false)};
}

void save(Preferences& preferences, const QWidget& window)
{
    // A maximised window's geometry() is the maximised one, so the normal frame is preferred
    // whenever Qt has one.
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    preferences.set(std::string(key),
        JSONValue(JSONValue::Object {{"x", JSONValue(normal.x())}, {"y", JSONValue(normal.y())},
            {"width", JSONValue(normal.width())}, {"height", JSONValue(normal.height())},
            {"maximized", JSONValue(window.isMaximized())}}));
}

QRect fitted(const QRect& frame, const QSize& minimum, const QList<QRect>& screens, const QRect& primary)
{
    QRegion room;
    for (const auto& screen : screens)
        room += screen;
    // What remains after subtracting the screens is the part of the frame that lies off them.
    if ((QRegion(frame) - room).isEmpty())
        return frame;
    if (!primary.isValid())
        return frame;
    const QSize size(std::max(minimum.width(), std::min(frame.width(), primary.width())),
        std::max(minimum.height(), std::min(frame.height(), primary.height())));
    // QRect::right() is left + width - 1, hence the + 1. On a primary screen from 0 to 1919, a
    // frame 800 wide at x 1800 moves to 1920 - 800 = 1120. A minimum wider than the screen would
    // put the upper limit below the lower, which std::clamp forbids; the inner max then pins the
    // frame to the left edge.
    const int x = std::clamp(frame.x(), primary.left(), std::max(primary.left(), primary.right() + 1 - size.width()));
    const int y = std::clamp(frame.y(), primary.top(), std::max(primary.top(), primary.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

void restore(QWidget& window, const UserDefaults& defaults)
{
    const auto saved = read(defaults);
    if (!saved)
        return;
    QList<QRect> screens;
    for (const auto* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const auto* primary = QGuiApplication::primaryScreen();
    window.setGeometry(fitted(saved->normal, window.minimumSize(), screens,
        primary ? primary->availableGeometry() : QRect()));
    // Set after the geometry, so that leaving the maximised state returns to the stored frame.
    if (saved->maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

} // namespace vellory::app::WindowFrame
