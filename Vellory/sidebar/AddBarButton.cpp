/*
 * Paints a tool button entirely by hand, as a card with a plus and a title that is elided when
 * space is short. sizeHint() and paintEvent() use the same constants and the same titleFont(), so
 * the width asked for is the width the drawing needs; change them together.
 */
#include "sidebar/AddBarButton.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/Symbols.h"
#include "widgets/ViewModifiers.h"

#include <QPainter>

namespace vellory::app {

namespace {

constexpr int labelHeight = 28;
constexpr int barInset = 10;
constexpr int plusSize = 9;
constexpr int barSpacing = 6;

QFont titleFont()
{
    return sansFont(12, QFont::Medium);
}

} // namespace

AddBarButton::AddBarButton(const QString& title, bool stretch, QWidget* parent)
    : QToolButton(parent)
{
    setTitle(title);
    setSizePolicy(stretch ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void AddBarButton::setTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    setAccessibleName(title);
    // The size hint depends on the title, so the layout must ask for it again; update() alone
    // would repaint at the old width.
    updateGeometry();
    update();
}

QSize AddBarButton::sizeHint() const
{
    // A title 50 pixels wide gives 10 + 9 + 6 + 50 + 10 = 85.
    return {barInset + plusSize + barSpacing + QFontMetrics(titleFont()).horizontalAdvance(title_) + barInset,
        labelHeight};
}

QSize AddBarButton::minimumSizeHint() const
{
    return sizeHint();
}

void AddBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, as opacity affects only later painting. A disabled button
    // takes 0.4 whatever its pressed state.
    if (!isEnabled())
        painter.setOpacity(0.4);
    else if (isDown())
        painter.setOpacity(0.7);
    drawCard(painter, rect(), Palette::paper(), 6);
    const auto plus
        = Symbols::pixmap(QStringLiteral("plus"), plusSize, Palette::ink(), QFont::Bold, devicePixelRatioF());
    painter.drawPixmap(QPointF(barInset, (height() - plusSize) / 2.0), plus);
    painter.setFont(titleFont());
    painter.setPen(Palette::ink());
    const int x = barInset + plusSize + barSpacing;
    // At the hinted width of 85 the text starts at 25 and has 85 - 25 - 10 = 50 pixels, just
    // enough to avoid eliding.
    painter.drawText(QRect(x, 0, width() - x - barInset, height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(titleFont()).elidedText(title_, Qt::ElideRight, width() - x - barInset));
}

} // namespace vellory::app
