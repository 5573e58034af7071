/*
 * A tool button that shows its text with a chevron at the right edge and opens its menu at once.
 * sizeHint adds room for the chevron to the base class's size, and paintEvent divides the width
 * the same way, both relying on chevronSize and chevronOverlap.
 */
#include "widgets/PopUpButton.h"

#include "widgets/Symbols.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace vellory::app {

namespace {

// The chevron's square reaches this far into the label's padding: it has margins of its own.
constexpr int chevronOverlap = 2;

} // namespace

PopUpButton::PopUpButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

int PopUpButton::chevronSize() const
{
    // pixelSize is -1 for a font set in points; the line height then stands in.
    return font().pixelSize() > 0 ? font().pixelSize() : fontMetrics().height();
}

QSize PopUpButton::sizeHint() const
{
    const auto label = QToolButton::sizeHint();
    // A label 80 wide with a chevron of 13 gives 80 - 2 + 13 = 91.
    return {label.width() - chevronOverlap + chevronSize(), std::max(label.height(), chevronSize())};
}

QSize PopUpButton::minimumSizeHint() const
{
    return sizeHint();
}

void PopUpButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Without these flags the style does not draw its own menu arrow.
    option.features &= ~(QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup);
    // The frame a hovered or pressed button shows goes round the chevron too.
    const bool framed = option.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On);
    // Drawn while the option still covers the whole button; the rect is narrowed for the label
    // afterwards.
    if (framed && isEnabled())
        painter.drawPrimitive(QStyle::PE_PanelButtonTool, option);
    const int size = chevronSize();
    // At width 91 and size 13 the label gets 91 - 11 = 80, and the chevron starts at 78,
    // overlapping its padding by 2.
    option.rect = rect().adjusted(0, 0, chevronOverlap - size, 0);
    painter.drawControl(QStyle::CE_ToolButtonLabel, option);
    const auto color
        = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    const auto chevron = Symbols::pixmap(
        QStringLiteral("chevron.up.chevron.down"), size, color, QFont::Normal, devicePixelRatioF());
    painter.drawPixmap(QPoint(width() - size, (height() - size) / 2), chevron);
}

} // namespace vellory::app
