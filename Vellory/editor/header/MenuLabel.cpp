/*
 * A button that leaves its text to a child caption label and paints only the focus frame itself.
 * Its size comes from the label, and the base class's clicked signal opens the menu at the
 * button's lower left corner.
 */
#include "editor/header/MenuLabel.h"

#include "widgets/CapsLabel.h"
#include "widgets/Palette.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace vellory::app {

MenuLabel::MenuLabel(QWidget* parent)
    : QAbstractButton(parent)
    , label_(new CapsLabel(QString(), 11, this))
    , menu_(new QMenu(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The mouse passes through the label, so the button under it gets the press.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    Palette::setTextColor(*label_, Palette::muted());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    connect(this, &QAbstractButton::clicked, this, [this] { menu_->popup(mapToGlobal(rect().bottomLeft())); });
}

void MenuLabel::setCaption(const QString& text)
{
    label_->setCaption(text);
    // The accessible name is also where caption() reads the text back from, so the two must stay
    // equal.
    setAccessibleName(text);
    updateGeometry();
}

QString MenuLabel::caption() const
{
    return accessibleName();
}

QSize MenuLabel::sizeHint() const
{
    return label_->sizeHint();
}

void MenuLabel::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

} // namespace vellory::app
