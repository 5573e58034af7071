/*
 * Draws a checkable button as a track and knob, both derived from the widget's current rect and
 * checked state. Clicking and keyboard toggling come from QAbstractButton.
 */
#include "widgets/Toggle.h"

#include "widgets/Palette.h"

#include <QPainter>

namespace vellory::app {

Toggle::Toggle(const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Toggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    // At the hinted 34 by 20 the track is 32 by 18, leaving a pixel around it for the focus
    // outline.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? Palette::ink() : Palette::line());
    painter.drawRoundedRect(track, radius, radius);
    const qreal knob = track.height() - 4;
    // In that track the knob is 14 wide and starts at 17 when on, at 3 when off.
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Palette::paper());
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Palette::muted(), 1, Qt::DotLine));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 1, radius + 1);
    }
}

} // namespace vellory::app
