/*
 * A button that paints itself in the colours, font and frame of PillLook. The constructor and
 * setTitle store the title, sizeHint measures it with the optional symbol, and paintEvent lays out
 * the same parts from left to right. Both add up the same insets, frame and spacing, so a change
 * to one must be made in the other or the title gets clipped or off balance.
 */
#include "widgets/PillButton.h"

#include "widgets/PillLook.h"
#include "widgets/Symbols.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int spacing = 5;
constexpr int symbolFrame = 14;
constexpr int symbolSize = 11;

} // namespace

PillButton::PillButton(const QString& title, bool prominent, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent)
    , prominent_(prominent)
    , symbol_(symbol)
{
    setTitle(title);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillButton::setTitle(const QString& title)
{
    // The base class's text is left unset, so the accessible name has to be given here. A new
    // title may need another width, hence the new geometry as well as the repaint.
    title_ = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize PillButton::sizeHint() const
{
    const QFontMetrics metrics(PillLook::titleFont());
    // A title 40 wide gives 12 + 40 + 12 = 64; a symbol adds 14 + 5, making 83.
    int width = PillLook::inset + metrics.horizontalAdvance(title_) + PillLook::inset;
    if (!symbol_.isEmpty())
        width += symbolFrame + spacing;
    return {width, std::max(PillLook::height, metrics.height())};
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Set before anything is drawn, so it fades frame, symbol and title alike. Disabled is tested
    // first and wins over pressed.
    if (!isEnabled())
        painter.setOpacity(0.4);
    else if (isDown())
        painter.setOpacity(0.7);

    const PillLook look = prominent_ ? PillLook::prominent() : PillLook::ordinary();
    look.drawFrame(painter, rect());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = look.text;

    int x = PillLook::inset;
    if (!symbol_.isEmpty()) {
        const auto icon = Symbols::pixmap(symbol_, symbolSize, text, QFont::DemiBold, devicePixelRatioF());
        // Integer division: (14 - 11) / 2 is 1, so the symbol sits 1 pixel into its frame.
        const int offset = (symbolFrame - symbolSize) / 2;
        painter.drawPixmap(QPointF(x + offset, (height() - symbolSize) / 2.0), icon);
        x += symbolFrame + spacing;
    }
    painter.setFont(PillLook::titleFont());
    painter.setPen(text);
    painter.drawText(
        QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

} // namespace vellory::app
