/*
 * Turns horizontal drags and accessibility actions into a new preferred width for a pane. Both end
 * in setPreference(), which clamps the width and hands it to the write callback. The divider never
 * changes its own shown width in response: that arrives through setShown(), and later drags and
 * steps start from it. Assistive tools reach the divider through an adapter, created by a factory
 * that the first divider registers.
 */
#include "window/ColumnDivider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>

#include <cmath>
#include <mutex>

namespace vellory::app {

namespace {

class DividerAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit DividerAccessible(ColumnDivider* divider)
        : QAccessibleWidget(divider, QAccessible::Slider)
    {
    }

    ColumnDivider* divider() const { return static_cast<ColumnDivider*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The base class knows nothing of the value interface, so without this answer assistive
        // tools could not read or set the width.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // One element: whatever the divider holds is not offered.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return divider()->label();
        case QAccessible::Value:
            return divider()->valueText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }

    void doAction(const QString& name) override
    {
        if (name == QAccessibleActionInterface::increaseAction())
            divider()->increment();
        else if (name == QAccessibleActionInterface::decreaseAction())
            divider()->decrement();
    }

    // Truncated like valueText(), so that number and text agree: 249.8 is reported as 249 in both.
    QVariant currentValue() const override { return std::trunc(divider()->shown()); }
    void setCurrentValue(const QVariant& value) override { divider()->setPreference(value.toDouble()); }
    QVariant maximumValue() const override { return divider()->range().upper; }
    QVariant minimumValue() const override { return divider()->range().lower; }
    QVariant minimumStepSize() const override { return ColumnDivider::step; }
};

QAccessibleInterface* dividerAccessible(const QString& className, QObject* object)
{
    // Returning null for other classes leaves them to Qt's remaining factories.
    if (className == QLatin1String(ColumnDivider::staticMetaObject.className()) && object->isWidgetType())
        return new DividerAccessible(static_cast<ColumnDivider*>(object));
    return nullptr;
}

} // namespace

ColumnDivider::ColumnDivider(
    const QString& label, Write write, PaneRange range, double direction, QWidget* parent)
    : QWidget(parent)
    , write_(std::move(write))
    , range_(range)
    , direction_(direction)
{
    static std::once_flag factory;
    // The factory serves the whole process, so only the first divider installs it.
    std::call_once(factory, [] { QAccessible::installFactory(dividerAccessible); });
    setLabel(label);
    setCursor(Qt::SplitHCursor);
    setFixedWidth(gripWidth);
}

void ColumnDivider::setLabel(const QString& label)
{
    if (label == label_)
        return;
    label_ = label;
    setAccessibleName(label);
}

QString ColumnDivider::valueText() const
{
    return QStringLiteral("%1 points").arg(static_cast<long long>(std::trunc(shown_)));
}

void ColumnDivider::setPreference(double width)
{
    write_(range_.clamp(width));
}

void ColumnDivider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressedAt_ = event->globalPosition();
    // Stays empty until the pointer moves, which tells a press from a drag.
    start_.reset();
}

void ColumnDivider::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_)
        return QWidget::mouseMoveEvent(event);
    const double translation = event->globalPosition().x() - pressedAt_->x();
    if (!start_) {
        // Less than a pixel of movement on both axes is not yet a drag, so a plain click writes no
        // preference. Vertical movement counts as well.
        if (std::abs(translation) < 1 && std::abs(event->globalPosition().y() - pressedAt_->y()) < 1)
            return;
        start_ = shown_;
    }
    // Measured from the press and the starting width on every move, so clamped moves leave no
    // accumulated error. With a start of 240 and a direction of -1, dragging 30 to the left gives
    // 240 + (-30 * -1) = 270 before clamping.
    setPreference(*start_ + translation * direction_);
}

void ColumnDivider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Without a press position, further moves go to the base class and write nothing.
    pressedAt_.reset();
    start_.reset();
}

} // namespace vellory::app
