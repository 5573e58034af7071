/*
 * Builds a small button whose popup menu turns its three actions into signals, leaving the row to
 * carry them out and to report back through setMoves. The widget's size is fixed to its layout's,
 * so the margins set in setLineHeight are what give it its height.
 */
#include "widgets/RowMenu.h"

#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/Symbols.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int trailingMargin = 8;

} // namespace

// The initialisers run in the order the header declares the members: menu_ must stay ahead of the
// actions that are added to it.
RowMenu::RowMenu(const QString& removeLabel, QWidget* parent)
    : QWidget(parent)
    , button_(new QToolButton(this))
    , menu_(new QMenu(this))
    , moveUp_(menu_->addAction(QStringLiteral("Move Up")))
    , moveDown_(menu_->addAction(QStringLiteral("Move Down")))
    , remove_(nullptr)
{
    menu_->addSeparator();
    // Actions show in the order they are added, so this one is made here, after the divider, and
    // not among the initialisers.
    remove_ = menu_->addAction(plainMenuText(removeLabel));
    connect(moveUp_, &QAction::triggered, this, [this] { Q_EMIT moveRequested(-1); });
    connect(moveDown_, &QAction::triggered, this, [this] { Q_EMIT moveRequested(1); });
    connect(remove_, &QAction::triggered, this, [this] { Q_EMIT removeRequested(); });

    button_->setIcon(QIcon(Symbols::pixmap(
        QStringLiteral("ellipsis"), 11, Palette::muted(), QFont::Normal, devicePixelRatioF())));
    button_->setIconSize(QSize(11, 11));
    button_->setFixedSize(28, 20);
    button_->setAutoRaise(true);
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setMenu(menu_);
    // The menu opens from the button alone; no arrow beside it.
    button_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    button_->setAccessibleName(QStringLiteral("Row actions"));
    button_->setToolTip(QStringLiteral("Row actions"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, trailingMargin, 0);
    layout->setSpacing(0);
    layout->addWidget(button_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RowMenu::setLineHeight(int height)
{
    // The odd pixel goes below: a height of 31 leaves 11 around the 20 pixel button, 5 above and 6
    // below. A height under 20 leaves none, and the widget stays as tall as the button.
    const int room = std::max(0, height - button_->height());
    layout()->setContentsMargins(0, room / 2, trailingMargin, room - room / 2);
}

void RowMenu::setMoves(bool canMoveUp, bool canMoveDown)
{
    moveUp_->setEnabled(canMoveUp);
    moveDown_->setEnabled(canMoveDown);
}

} // namespace vellory::app
