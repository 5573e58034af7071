/*
 * Draws a capsule-shaped tag and puts a widget inside one. The drawing is a free function on a
 * painter and a rectangle, so a widget can have the look without being a Chip. Chip calls it from
 * its paint event for the background only; the content is a child widget, which paints itself on
 * top.
 */
#include "widgets/Chip.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace vellory::app {

void drawChip(QPainter& painter, const QRectF& rect, bool dashed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = rect.height() / 2;
    if (!dashed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::paper());
        painter.drawRoundedRect(rect, radius, radius);
    }
    // The 1-pixel border lies inside the edge.
    QPen pen(Palette::line(), 1);
    if (dashed)
        pen.setDashPattern({3, 2});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide is centred on its path, so half a pixel taken off each side keeps the stroke
    // within rect: a height of 22 gives an inner height of 21 and a radius of 10.5.
    const auto inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    painter.restore();
}

Chip::Chip(QWidget* content, bool dashed, QWidget* parent)
    : QWidget(parent)
    , content_(content)
    , dashed_(dashed)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(0);
    layout->addWidget(content);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

Chip* Chip::withText(const QString& text, bool dashed, QWidget* parent)
{
    auto* label = plainLabel(text);
    label->setFont(sansFont(12));
    Palette::setTextColor(*label, Palette::ink());
    return new Chip(label, dashed, parent);
}

void Chip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawChip(painter, rect(), dashed_);
}

} // namespace vellory::app
