#include "widgets/PillLook.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/ViewModifiers.h"

#include <QPainter>

namespace vellory::app {

PillLook PillLook::ordinary()
{
    return {Palette::paper(), Palette::line(), Palette::ink()};
}

PillLook PillLook::prominent()
{
    return {Palette::ink(), Palette::ink(), Palette::panel()};
}

PillLook PillLook::destructive(bool prominent)
{
    // The orange is too light for text on paper: the border keeps it, the title is darkened to
    // read as well as ink does.
    if (prominent)
        return {Palette::orange(), Palette::orange(), Palette::paper()};
    return {Palette::paper(), Palette::orange(), Palette::orange().darker(135)};
}

QFont PillLook::titleFont()
{
    return sansFont(12, QFont::DemiBold);
}

void PillLook::drawFrame(QPainter& painter, const QRectF& rect, bool focused) const
{
    drawCard(painter, rect, fill, radius, border);
    // Keyboard focus: a second ring just inside the border, in the title's colour.
    if (focused)
        drawInsideBorder(painter, rect.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, text, 1);
}

} // namespace vellory::app
