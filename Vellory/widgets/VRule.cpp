/*
 * Fills its whole rect with the palette's line colour; the fixed width makes that a single upright
 * line.
 */
#include "widgets/VRule.h"

#include "widgets/Palette.h"

#include <QPainter>

namespace vellory::app {

VRule::VRule(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void VRule::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::line());
}

} // namespace vellory::app
