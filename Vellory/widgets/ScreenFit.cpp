#include "widgets/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vellory::app::ScreenFit {

namespace {

std::optional<QRect>& standIn()
{
    static std::optional<QRect> area;
    return area;
}

// The window that is on a screen already: the window itself once shown, else the one it belongs to.
const QWidget& anchorOf(const QWidget& window)
{
    const QWidget& top = *window.window();
    if (!top.isVisible() && top.parentWidget())
        return *top.parentWidget()->window();
    return top;
}

// Places the dialog when it opens and keeps it inside the available area when it grows.
class OnScreen : public QObject {
public:
    explicit OnScreen(QDialog& dialog)
        : QObject(&dialog)
        , dialog_(dialog)
    {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &dialog_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous()) {
                drawn_ = false;
                place();
            }
            break;
        // Its rows settle their sizes in the first turns after it opens (a label wraps once it has
        // its width): until it is first drawn it is centred again; then it stays where the author
        // saw it, moved only to keep inside the screen.
        case QEvent::Resize:
            if (dialog_.isVisible())
                drawn_ ? keepInside() : place();
            break;
        case QEvent::UpdateRequest:
            drawn_ = true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void place()
    {
        const QMargins frame = decoration(dialog_);
        const QRect area = availableArea(dialog_);
        const QWidget* owner = dialog_.parentWidget() ? dialog_.parentWidget()->window() : nullptr;
        const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : area;
        const QPoint corner = centredOver(dialog_.size().grownBy(frame), over, area);
        // Placed by its content's corner, the frame worked out above it; a window's move() would take
        // the frame's corner only while the window manager has not framed it yet.
        dialog_.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), dialog_.size()));
    }

    void keepInside()
    {
        const QRect outer = dialog_.frameGeometry();
        const QRect inside = movedInside(outer, availableArea(dialog_));
        if (inside != outer)
            dialog_.move(inside.topLeft());
    }

    QDialog& dialog_;
    bool drawn_ = false;
};

} // namespace

QRect availableArea(const QWidget& window)
{
    if (standIn())
        return *standIn();
    const QScreen* screen = anchorOf(window).screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QList<QRect> availableAreas()
{
    if (standIn())
        return {*standIn()};
    QList<QRect> areas;
    if (const auto* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const auto* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    }
    return areas;
}

void setAvailableArea(std::optional<QRect> area)
{
    standIn() = area;
}

std::optional<QMargins> framing(const QWidget& window)
{
    if (!window.isWindow() || !window.isVisible())
        return std::nullopt;
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    if (inner == outer)
        return std::nullopt;
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom());
}

QMargins decoration(const QWidget& window)
{
    if (const auto own = framing(*window.window()))
        return *own;
    if (const auto owner = framing(anchorOf(window)))
        return *owner;
    for (const auto* other : QApplication::topLevelWidgets()) {
        if (const auto framed = framing(*other))
            return *framed;
    }
    return {};
}

QRect room(const QWidget& window)
{
    return availableArea(window).marginsRemoved(decoration(window));
}

QPoint centredOver(const QSize& frame, const QRect& over, const QRect& area)
{
    const QPoint corner(
        over.x() + (over.width() - frame.width()) / 2, over.y() + (over.height() - frame.height()) / 2);
    return area.isValid() ? movedInside(QRect(corner, frame), area).topLeft() : corner;
}

QRect movedInside(const QRect& frame, const QRect& area)
{
    const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    return {QPoint(x, y), frame.size()};
}

void keepOnScreen(QDialog& dialog)
{
    new OnScreen(dialog);
}

} // namespace vellory::app::ScreenFit
