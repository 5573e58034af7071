/*
 * Paints the card look over the widget's whole rect, leaving the border to drawCard's default
 * colour.
 */
#include "widgets/TableFrame.h"

#include "widgets/Palette.h"
#include "widgets/ViewModifiers.h"

#include <QPainter>

namespace vellory::app {

TableFrame::TableFrame(QWidget* parent)
    : QWidget(parent)
{
}

void TableFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCard(painter, QRectF(rect()), Palette::panel(), 12);
}

} // namespace vellory::app
