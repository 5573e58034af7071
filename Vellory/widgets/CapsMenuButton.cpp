/*
 * Restyles a tool button that the caller already has and hooks a menu to it; neither is created
 * here.
 */
#include "widgets/CapsMenuButton.h"

#include "widgets/CapsLabel.h"
#include "widgets/Palette.h"

#include <QMenu>
#include <QToolButton>

namespace vellory::app {

void makeCapsMenuButton(QToolButton& button, QMenu& menu)
{
    button.setFont(CapsLabel::fontOf(11));
    // Changed in a copy and set back, so the button's other colour roles stay as they were.
    auto colors = button.palette();
    colors.setColor(QPalette::ButtonText, Palette::muted());
    button.setPalette(colors);
    button.setAutoRaise(true);
    button.setPopupMode(QToolButton::InstantPopup);
    button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    button.setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    // The button does not take ownership of the menu.
    button.setMenu(&menu);
    menu.setToolTipsVisible(true);
}

} // namespace vellory::app
