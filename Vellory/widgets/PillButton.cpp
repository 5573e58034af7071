#include "widgets/PillButton.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/Symbols.h"
#include "widgets/ViewModifiers.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int inset = 12;
constexpr int spacing = 5;
constexpr int symbolFrame = 14;
constexpr int symbolSize = 11;
constexpr int pillHeight = 26;
constexpr qreal radius = 4;

QFont titleFont()
{
    return sansFont(12, QFont::DemiBold);
}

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
    title_ = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize PillButton::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    int width = inset + metrics.horizontalAdvance(title_) + inset;
    if (!symbol_.isEmpty())
        width += symbolFrame + spacing;
    return {width, std::max(pillHeight, metrics.height())};
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.4);
    else if (isDown())
        painter.setOpacity(0.7);

    const QRectF frame = rect();
    const QColor fill = prominent_ ? Palette::ink() : Palette::paper();
    const QColor text = prominent_ ? Palette::panel() : Palette::ink();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, radius, radius);
    drawInsideBorder(painter, frame, radius, prominent_ ? Palette::ink() : Palette::line(), 1);

    int x = inset;
    if (!symbol_.isEmpty()) {
        const auto icon = Symbols::pixmap(symbol_, symbolSize, text, QFont::DemiBold, devicePixelRatioF());
        const int offset = (symbolFrame - symbolSize) / 2;
        painter.drawPixmap(QPointF(x + offset, (height() - symbolSize) / 2.0), icon);
        x += symbolFrame + spacing;
    }
    painter.setFont(titleFont());
    painter.setPen(text);
    painter.drawText(
        QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

} // namespace vellory::app
