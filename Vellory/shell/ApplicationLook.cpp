/*
 * Sets the Fusion style first, then lays the application's own palette and base font over it.
 */
#include "shell/ApplicationLook.h"

#include "shell/Fonts.h"
#include "shell/Palette.h"

#include <QApplication>
#include <QStyleFactory>

namespace vellory::app {

void applyApplicationLook()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(Palette::widgetPalette());
    QApplication::setFont(sansFont(13));
}

} // namespace vellory::app
