/*
 * Decides which menu items get a check mark and paints the icon that carries it, for a style to
 * use while drawing. isMarked picks the items, asking marksBesideSymbols about the whole menu when
 * an item is not checkable itself, and markedIcon then composes the mark and symbol into one icon.
 * Nothing is kept between calls; the menu's actions are read anew each time.
 */
#include "widgets/MenuMarks.h"

#include "widgets/Symbols.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace vellory::app::MenuMarks {

// Different items may meet the two conditions: a checkable one without an icon and a plain one
// with an icon are enough.
bool marksBesideSymbols(const QWidget* widget)
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu)
        return false;
    const auto actions = menu->actions();
    const auto has = [&](auto predicate) { return std::any_of(actions.cbegin(), actions.cend(), predicate); };
    return has([](const QAction* action) { return action->isCheckable(); })
        && has([](const QAction* action) { return !action->icon().isNull(); });
}

bool isMarked(const QStyleOptionMenuItem& item, const QWidget* menu)
{
    // A combo box's list marks its current row by its own means.
    if (!qobject_cast<const QMenu*>(menu))
        return false;
    // The second case covers plain items with a symbol, which need the same indent as the
    // checkable ones.
    return item.checkType != QStyleOptionMenuItem::NotCheckable
        || (!item.icon.isNull() && marksBesideSymbols(menu));
}

QIcon markedIcon(const QStyleOptionMenuItem& item, qreal ratio)
{
    const bool enabled = item.state & QStyle::State_Enabled;
    const bool selected = (item.state & QStyle::State_Selected) && enabled;
    const auto color = item.palette.color(enabled ? QPalette::Active : QPalette::Disabled,
        selected ? QPalette::HighlightedText : QPalette::Text);
    const auto symbol = item.icon.isNull()
        ? QPixmap()
        : item.icon.pixmap(QSize(markSize, markSize), ratio, enabled ? QIcon::Normal : QIcon::Disabled);
    // An unchecked item without a symbol gets a null icon.
    if (symbol.isNull() && !item.checked)
        return {};
    const QSizeF symbolSize = symbol.isNull() ? QSizeF() : symbol.deviceIndependentSize();
    // A symbol 12 wide and 14 high gives 14 + 4 + 12 = 30 by 14.
    const QSizeF size(markSize + (symbol.isNull() ? 0 : markGap + symbolSize.width()),
        std::max<qreal>(markSize, symbolSize.height()));
    QPixmap marked((size * ratio).toSize());
    marked.setDevicePixelRatio(ratio);
    marked.fill(Qt::transparent);
    QPainter painter(&marked);
    // When unchecked, the first 14 units stay transparent and the symbol still starts at 18, so
    // toggling does not move it.
    if (item.checked)
        painter.drawPixmap(QPointF(0, (size.height() - markSize) / 2),
            Symbols::pixmap(QStringLiteral("checkmark"), markSize, color, QFont::DemiBold, ratio));
    if (!symbol.isNull())
        painter.drawPixmap(QPointF(markSize + markGap, (size.height() - symbolSize.height()) / 2), symbol);
    return QIcon(marked);
}

} // namespace vellory::app::MenuMarks
