/*
 * Fixes its height in the constructor and fills its whole rectangle with one colour at each paint.
 */
#include "widgets/Rule.h"

#include "widgets/Palette.h"

#include <QPainter>

namespace vellory::app {

Rule::Rule(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Rule::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::line());
}

} // namespace vellory::app
