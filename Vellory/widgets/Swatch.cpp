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

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    const qreal radius = width() / 5.0;
    painter.drawRoundedRect(rect(), radius, radius);
}

} // namespace vellory::app
