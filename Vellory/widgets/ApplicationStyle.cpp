/*
 * Lays the application's own shapes over Fusion. Each override picks out the few elements it
 * changes and passes the rest to QProxyStyle, so an element not named here looks as Fusion draws
 * it. Metrics and sizes reserve the room that the drawing methods later fill, and the two must
 * change together. What cannot be done while painting is set on the widget in polish and taken
 * back in unpolish; for menus that is an event filter that keeps their mask fitted.
 */
#include "widgets/ApplicationStyle.h"

#include "widgets/MenuMarks.h"
#include "widgets/Palette.h"
#include "widgets/PillLook.h"
#include "widgets/ScrollBarLook.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionMenuItem>
#include <QStyleOptionSlider>

#include <algorithm>

namespace vellory::app {

namespace {

// Round a menu's items inside its rounded frame.
constexpr int menuPadding = 4;
constexpr int itemRadius = 4;
constexpr int separatorInset = 8;
// The shortest push button with a title, so that "OK" is still a button to aim at.
constexpr int shortestButton = 72;
// QMessageBox indents the text of an alert without an icon by this much past its layout's left
// margin, and the layout's column spacing after that.
constexpr int alertIndent = 15;
constexpr int alertSpacing = 6;
// Above an alert's title and below its buttons.
constexpr int alertEdge = 20;

bool isAlert(const QWidget* widget)
{
    return qobject_cast<const QMessageBox*>(widget) != nullptr;
}

// The role is known to the button box alone, so a button counts only when its direct parent is
// one. The const_cast is there because buttonRole takes a non-const pointer; the button is not
// changed.
bool isDestructive(const QWidget* widget)
{
    auto* button = qobject_cast<QAbstractButton*>(const_cast<QWidget*>(widget));
    const auto* box = widget ? qobject_cast<const QDialogButtonBox*>(widget->parentWidget()) : nullptr;
    return button && box && box->buttonRole(button) == QDialogButtonBox::DestructiveRole;
}

PillLook lookOf(const QStyleOptionButton& button, const QWidget* widget)
{
    const bool prominent = button.features & QStyleOptionButton::DefaultButton;
    // Destructive comes first: a default button that is also destructive keeps the destructive
    // look, in its prominent form.
    if (isDestructive(widget))
        return PillLook::destructive(prominent);
    return prominent ? PillLook::prominent() : PillLook::ordinary();
}

// False for a null option or one of another type, so callers may use the cast's result unchecked
// after it. Flat buttons are left to Fusion.
bool isPill(const QStyleOption* option)
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    return button && !(button->features & QStyleOptionButton::Flat);
}

// Shared by the painted panel and the window's mask, so that both follow the same corners.
QPainterPath menuShape(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, ApplicationStyle::menuRadius, ApplicationStyle::menuRadius);
    return path;
}

} // namespace

// The proxy takes ownership of the Fusion style it is given.
ApplicationStyle::ApplicationStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

int ApplicationStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return ScrollBarLook::extent;
    case PM_ScrollBarSliderMin:
        return ScrollBarLook::shortestThumb;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return menuPadding;
    // No extra frame around the default button, and no shift of a pressed one: drawPushButton
    // shows the press by opacity.
    case PM_ButtonDefaultIndicator:
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0;
    // The mark is drawn as part of the item's icon, so where marks stand beside symbols the icon
    // column must hold the mark, the gap and the symbol.
    case PM_SmallIconSize: {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        return MenuMarks::marksBesideSymbols(widget) ? size + MenuMarks::markSize + MenuMarks::markGap : size;
    }
    // The message box adds its indent and the column spacing to this margin: 3 + 15 + 6 = 24, the
    // same as on the right.
    case PM_LayoutLeftMargin:
        if (isAlert(widget))
            return alertInset - alertIndent - alertSpacing;
        break;
    case PM_LayoutRightMargin:
        if (isAlert(widget))
            return alertInset;
        break;
    case PM_LayoutTopMargin:
    case PM_LayoutBottomMargin:
        if (isAlert(widget))
            return alertEdge;
        break;
    // Fixed for alerts because the left margin above is worked out with this same number.
    case PM_LayoutHorizontalSpacing:
        if (isAlert(widget))
            return alertSpacing;
        break;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int ApplicationStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    switch (hint) {
    // Over the viewport, not beside it: a scroll area's content keeps its width, and the bar lies
    // over the content's margin.
    case SH_ScrollBar_Transient:
        return 1;
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QSize ApplicationStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const
{
    if (type == CT_PushButton && isPill(option)) {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        int width = PillLook::inset + size.width() + PillLook::inset;
        // Only titled buttons are widened; one with just an icon keeps its narrower width. Content
        // 20 pixels high asks for 28, unless the pill's own height is more.
        if (!button->text.isEmpty())
            width = std::max(width, shortestButton);
        return {width, std::max(PillLook::height, size.height() + 8)};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect ApplicationStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
    SubControl subControl, const QWidget* widget) const
{
    // Places and painting both come from ScrollBarLook, so a press lands on the part that is seen
    // there.
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return ScrollBarLook::subControlRect(*bar, subControl);
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

void ApplicationStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case PE_PanelMenu: {
        // The frame is drawn with the panel: a rounded border does not fit the straight band a
        // menu clips its frame to.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(Palette::line(), 1));
        painter->setBrush(Palette::panel());
        // A pen 1 pixel wide straddles its path. Moved in by half a pixel, the path of a panel 100
        // wide runs from 0.5 to 99.5 and the line fills whole pixels inside it; on the edge itself
        // it would blur and lose its outer half.
        painter->drawPath(menuShape(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5)));
        painter->restore();
        return;
    }
    case PE_FrameMenu:
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void ApplicationStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case CE_PushButton:
        if (isPill(option)) {
            drawPushButton(*qstyleoption_cast<const QStyleOptionButton*>(option), *painter, widget);
            return;
        }
        break;
    case CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            drawMenuItem(*item, *painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ApplicationStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            ScrollBarLook::draw(*painter, *bar);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void ApplicationStyle::drawPushButton(
    const QStyleOptionButton& button, QPainter& painter, const QWidget* widget) const
{
    const PillLook look = lookOf(button, widget);
    painter.save();
    if (!(button.state & State_Enabled))
        painter.setOpacity(0.4);
    else if (button.state & State_Sunken)
        painter.setOpacity(0.7);
    // The focus ring shows only when the keyboard moved the focus, not after a click.
    const bool focused = (button.state & State_HasFocus) && (button.state & State_KeyboardFocusChange);
    look.drawFrame(painter, QRectF(button.rect), focused);
    QStyleOptionButton label(button);
    // Half the inset that sizeFromContents reserved at each side is given back to the label, so a
    // title has some slack before it is cut.
    label.rect = button.rect.adjusted(PillLook::inset / 2, 0, -PillLook::inset / 2, 0);
    // Dimmed by the opacity above, not by a colour of its own.
    label.palette.setColor(QPalette::ButtonText, look.text);
    QProxyStyle::drawControl(CE_PushButtonLabel, &label, &painter, widget);
    painter.restore();
}

void ApplicationStyle::drawMenuItem(
    const QStyleOptionMenuItem& item, QPainter& painter, const QWidget* widget) const
{
    // A separator with a text is a section heading and is drawn as an item below.
    if (item.menuItemType == QStyleOptionMenuItem::Separator && item.text.isEmpty()) {
        painter.save();
        painter.setPen(QPen(Palette::line(), 1));
        const int y = item.rect.center().y();
        painter.drawLine(item.rect.left() + separatorInset, y, item.rect.right() - separatorInset, y);
        painter.restore();
        return;
    }
    QStyleOptionMenuItem plain(item);
    if ((item.state & State_Selected) && (item.state & State_Enabled)) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The active group is named outright, so the highlight does not fade with the window's
        // state.
        painter.setBrush(item.palette.color(QPalette::Active, QPalette::Highlight));
        painter.drawRoundedRect(QRectF(item.rect), itemRadius, itemRadius);
        painter.restore();
        // Without this the base style would paint its own highlight over the rounded one. It now
        // draws the item, text included, as one not selected.
        plain.state &= ~State_Selected;
    }
    if (MenuMarks::isMarked(item, widget)) {
        // Made for the device's pixel ratio, so that the mark stays sharp on dense screens. The
        // item is then passed on as not checkable, or the base style would add a check mark of its
        // own.
        plain.icon = MenuMarks::markedIcon(item, painter.device()->devicePixelRatioF());
        plain.checkType = QStyleOptionMenuItem::NotCheckable;
        plain.checked = false;
    }
    QProxyStyle::drawControl(CE_MenuItem, &plain, &painter, widget);
}

void ApplicationStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // A button with a style sheet of its own is drawn by it; one given a font keeps it.
        if (!button->isFlat() && button->styleSheet().isEmpty() && !button->testAttribute(Qt::WA_SetFont))
            button->setFont(PillLook::titleFont());
    } else if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        // No track: what the bar lies over shows between its ends.
        bar->setAttribute(Qt::WA_OpaquePaintEvent, false);
        // Makes the bar repaint when the pointer enters or leaves it.
        bar->setAttribute(Qt::WA_Hover, true);
    } else if (qobject_cast<QMenu*>(widget)) {
        widget->installEventFilter(this);
    }
}

// Undoes what would disturb the next style: a bar that is not opaque, and a mask that would go on
// cutting the corners of a square menu.
void ApplicationStyle::unpolish(QWidget* widget)
{
    if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        bar->setAttribute(Qt::WA_OpaquePaintEvent, true);
    } else if (qobject_cast<QMenu*>(widget)) {
        widget->removeEventFilter(this);
        widget->clearMask();
    }
    QProxyStyle::unpolish(widget);
}

bool ApplicationStyle::eventFilter(QObject* watched, QEvent* event)
{
    // A menu is a window of its own: its corners are cut away to the rounded frame.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        if (auto* menu = qobject_cast<QMenu*>(watched))
            menu->setMask(QRegion(menuShape(QRectF(menu->rect())).toFillPolygon().toPolygon()));
    }
    return QProxyStyle::eventFilter(watched, event);
}

} // namespace vellory::app
