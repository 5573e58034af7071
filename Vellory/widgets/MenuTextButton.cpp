/*
 * A tool button reduced to its text: the constructor sets it up to open its menu at once, and
 * sizeHint and paintEvent leave out the style's frame, padding and arrow. Both work from the
 * contents margins, which setRoom changes.
 */
#include "widgets/MenuTextButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace vellory::app {

MenuTextButton::MenuTextButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void MenuTextButton::setRoom(int top, int bottom)
{
    setContentsMargins(0, top, 0, bottom);
    updateGeometry();
}

QSize MenuTextButton::sizeHint() const
{
    // Measured with the same mnemonic flag the painting uses, so an "&" marking a shortcut takes
    // no width.
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    const QMargins margins = contentsMargins();
    return {text.width(), text.height() + margins.top() + margins.bottom()};
}

void MenuTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
        palette(), isEnabled(), text(), QPalette::ButtonText);
    // With no frame drawn, this rectangle is what shows keyboard focus.
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace vellory::app
