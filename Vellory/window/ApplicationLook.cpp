/*
 * Gives every widget of the application the same style, palette and base font.
 */
#include "window/ApplicationLook.h"

#include "widgets/ApplicationStyle.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QApplication>

namespace vellory::app {

void applyApplicationLook()
{
    // QApplication takes ownership of the style.
    QApplication::setStyle(new ApplicationStyle);
    QApplication::setPalette(Palette::widgetPalette());
    QApplication::setFont(sansFont(13));
}

} // namespace vellory::app
