#pragma once

#include <QAbstractButton>
#include <QPalette>

namespace vellory::app {

// A borderless button's text colour: buttons draw their text in ButtonText, not WindowText.
inline void setButtonTextColor(QAbstractButton& button, const QColor& color)
{
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::WindowText, color);
    button.setPalette(palette);
}

} // namespace vellory::app
