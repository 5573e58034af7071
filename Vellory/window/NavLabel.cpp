/*
 * Paints a flat text button from three states: enabled, active and hovering. The setters and
 * pointer events store a state and ask for a repaint, and paintEvent() chooses fill and text
 * colour from what is stored. Clicks are left to QAbstractButton; a click does not make the button
 * active, its owner does that through setActive().
 */
#include "window/NavLabel.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QFontMetrics>
#include <QPainter>

namespace vellory::app {

namespace {

constexpr int inset = 10;
constexpr qreal radius = 6;

} // namespace

NavLabel::NavLabel(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(sansFont(13, QFont::Medium));
    // Reached with Tab but not by clicking, so a click leaves the focus in the text field that has
    // it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTitle(title);
}

void NavLabel::setTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    setAccessibleName(title);
    // The width follows the title, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

void NavLabel::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    update();
}

QSize NavLabel::sizeHint() const
{
    // A title 50 wide gives 70 by 26.
    return {inset + QFontMetrics(font()).horizontalAdvance(title_) + inset, height};
}

void NavLabel::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavLabel::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void NavLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dims everything drawn after it, fill and text alike.
    if (!isEnabled())
        painter.setOpacity(0.4);
    QColor fill = Qt::transparent;
    // Active wins over hovering.
    if (active_) {
        fill = Palette::panel();
    } else if (hovering_) {
        fill = Palette::panel();
        fill.setAlphaF(0.5f);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setPen(active_ || hovering_ ? Palette::ink() : Palette::muted());
    painter.setFont(font());
    painter.drawText(rect().adjusted(inset, 0, -inset, 0), Qt::AlignCenter | Qt::TextSingleLine, title_);
}

} // namespace vellory::app
