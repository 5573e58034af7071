/*
 * Paints a rounded square through a static routine that the widget's own paint event also uses, so
 * both look alike.
 */
#include "widgets/Swatch.h"

#include <QPainter>

namespace vellory::app {

Swatch::Swatch(const QColor& color, int size, QWidget* parent)
    : QWidget(parent)
    , color_(color)
{
    setFixedSize(size, size);
}

void Swatch::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void Swatch::draw(QPainter& painter, const QRectF& rect, const QColor& color)
{
    // The painter may be the caller's, so its pen, brush and hints are put back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal radius = rect.width() / 5.0;
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, rect(), color_);
}

} // namespace vellory::app
