/*
 * Gives a menu a proxy style that replaces the base style's check indicator with an icon painted
 * here. showCheckMarks installs one shared CheckMarkStyle; when the menu is measured, pixelMetric
 * widens the icon column, and when an item is drawn, drawControl passes the base style a copy of
 * the option whose icon comes from markedIcon. The width added in pixelMetric and the layout in
 * markedIcon rest on the same two constants and have to change together.
 */
#include "widgets/MenuCheckMarks.h"

#include "widgets/Symbols.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int markSize = 14;
constexpr int markGap = 4;

// One action with an icon is enough. A null widget, or one that is not a menu, gives false.
bool hasSymbols(const QWidget* widget)
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu)
        return false;
    const auto actions = menu->actions();
    return std::any_of(
        actions.cbegin(), actions.cend(), [](const QAction* action) { return !action->icon().isNull(); });
}

// The application's own style, but for how a checkable menu item shows its state.
class CheckMarkStyle : public QProxyStyle {
public:
    // A new instance is created by name because QProxyStyle takes ownership of its base style;
    // handing it the application's own instance would tie that one's lifetime to this object.
    CheckMarkStyle()
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // With a base size of 16, a menu with symbols gets a column of 16 + 14 + 4 = 34.
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        // The icon column holds a mark and a symbol side by side.
        if (metric == PM_SmallIconSize && hasSymbols(widget))
            return size + markSize + markGap;
        return size;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // An item that cannot be checked still counts when it has an icon in a menu with symbols,
        // so its symbol is indented like those of its checkable neighbours.
        const bool marked = item
            && (item->checkType != QStyleOptionMenuItem::NotCheckable
                || (!item->icon.isNull() && hasSymbols(widget)));
        if (element != CE_MenuItem || !marked) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The caller's option is const, so a copy is changed. Clearing the check type and state
        // keeps the base style from drawing its own indicator beside the mark.
        QStyleOptionMenuItem plain(*item);
        plain.checkType = QStyleOptionMenuItem::NotCheckable;
        plain.checked = false;
        plain.icon = markedIcon(*item, painter->device()->devicePixelRatioF());
        QProxyStyle::drawControl(element, &plain, painter, widget);
    }

private:
    // The item's symbol with the mark, or the room for it, before it; the mark alone without one.
    static QIcon markedIcon(const QStyleOptionMenuItem& item, qreal ratio)
    {
        // The highlighted text colour needs both flags, so a disabled item under the pointer keeps
        // its disabled text colour.
        const bool selected = (item.state & State_Selected) && (item.state & State_Enabled);
        const auto color
            = item.palette.color(item.state & State_Enabled ? QPalette::Active : QPalette::Disabled,
                selected ? QPalette::HighlightedText : QPalette::Text);
        const auto symbol = item.icon.isNull()
            ? QPixmap()
            : item.icon.pixmap(QSize(markSize, markSize), ratio,
                item.state & State_Enabled ? QIcon::Normal : QIcon::Disabled);
        // Nothing to paint: a null icon leaves the item as plain text.
        if (symbol.isNull() && !item.checked)
            return {};
        const QSizeF symbolSize = symbol.isNull() ? QSizeF() : symbol.deviceIndependentSize();
        // A symbol 14 wide makes the icon 14 + 4 + 14 = 32 wide; without one it is 14 by 14.
        const QSizeF size(markSize + (symbol.isNull() ? 0 : markGap + symbolSize.width()),
            std::max<qreal>(markSize, symbolSize.height()));
        // Allocated in device pixels, so 32 by 14 at ratio 2 becomes 64 by 28; once the ratio is
        // set, the painter works in logical units. The fill is needed because a new pixmap's
        // contents are undefined.
        QPixmap marked((size * ratio).toSize());
        marked.setDevicePixelRatio(ratio);
        marked.fill(Qt::transparent);
        QPainter painter(&marked);
        if (item.checked)
            painter.drawPixmap(QPointF(0, (size.height() - markSize) / 2),
                Symbols::pixmap(QStringLiteral("checkmark"), markSize, color, QFont::DemiBold, ratio));
        if (!symbol.isNull())
            painter.drawPixmap(
                QPointF(markSize + markGap, (size.height() - symbolSize.height()) / 2), symbol);
        return QIcon(marked);
    }
};

} // namespace

void showCheckMarks(QMenu& menu)
{
    // One for every such menu, made with the first and gone with the application.
    static QPointer<CheckMarkStyle> style;
    // The QPointer turns null when the application deletes the style, so a later call makes a new
    // one instead of using a dangling pointer. The parent is needed because QWidget::setStyle does
    // not take ownership.
    if (!style) {
        style = new CheckMarkStyle;
        style->setParent(qApp);
    }
    menu.setStyle(style);
}

} // namespace vellory::app
