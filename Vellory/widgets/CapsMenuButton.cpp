#include "widgets/CapsMenuButton.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QMenu>
#include <QToolButton>

namespace vellory::app {

void makeCapsMenuButton(QToolButton& button, QMenu& menu)
{
    QFont font = sansFont(11, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.08 * 11);
    button.setFont(font);
    auto colors = button.palette();
    colors.setColor(QPalette::ButtonText, Palette::muted());
    button.setPalette(colors);
    button.setAutoRaise(true);
    button.setPopupMode(QToolButton::InstantPopup);
    button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    button.setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    button.setMenu(&menu);
    menu.setToolTipsVisible(true);
}

} // namespace vellory::app
