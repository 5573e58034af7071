#include "window/ApplicationLook.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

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
