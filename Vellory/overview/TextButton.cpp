/*
 * Draws a push button as bare text, sized to that text, with a focus frame when it has the
 * keyboard focus.
 */
#include "overview/TextButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace vellory::app {

TextButton::TextButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

QSize TextButton::sizeHint() const
{
    // The mnemonic flag matches the one used in painting, so an ampersand that marks a shortcut
    // isn't measured as a character.
    return fontMetrics().size(Qt::TextShowMnemonic, text());
}

QSize TextButton::minimumSizeHint() const { return sizeHint(); }

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The style gets the enabled state and can draw a disabled button's text differently.
    style()->drawItemText(&painter, rect(), Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
        QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace vellory::app
