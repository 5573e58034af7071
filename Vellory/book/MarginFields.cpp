/*
 * Shows one set of margins as a single field or as four, and keeps both forms in step with
 * margins_. A user's edit goes through write, which stores, refreshes and then signals; setMargins
 * stores and refreshes without signalling. show works everything out from margins_, facing_ and
 * linked_, so these must be changed before it is called.
 */
#include "book/MarginFields.h"

#include "book/MillimetreField.h"
#include "model/records/PageSetupRules.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace vellory::app {

namespace {

// Lets the loops reach a margin by index: margins_.*sides[2] is the inside margin. The order must
// stay the same as that of the names in show, or a label would stand beside the wrong value.
double Margins::*const sides[4] = {&Margins::top, &Margins::bottom, &Margins::inside, &Margins::outside};

QLabel* smallMutedLabel(const QString& text, QWidget* parent)
{
    auto* label = plainLabel(text, parent);
    label->setFont(sansFont(12));
    Palette::setTextColor(*label, Palette::muted());
    return label;
}

} // namespace

MarginFields::MarginFields(QWidget* parent)
    : QWidget(parent)
    , linkedField_(new MillimetreField(PageSetupBounds::margin, this))
    , allRound_(smallMutedLabel(QStringLiteral("mm all round"), this))
    , linkButton_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    linkedField_->setAccessibleName(QStringLiteral("All margins in mm"));
    layout->addWidget(linkedField_, 0, Qt::AlignVCenter);
    layout->addWidget(allRound_, 0, Qt::AlignVCenter);
    connect(linkedField_, &MillimetreField::valueWritten, this,
        [this](double millimetres) { write(allMargins(millimetres)); });
    for (std::size_t index = 0; index < 4; ++index) {
        auto* group = new QWidget(this);
        auto* pair = new QHBoxLayout(group);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(4);
        labels_[index] = smallMutedLabel({}, group);
        fields_[index] = new MillimetreField(PageSetupBounds::margin, group);
        pair->addWidget(labels_[index], 0, Qt::AlignVCenter);
        pair->addWidget(fields_[index], 0, Qt::AlignVCenter);
        groups_[index] = group;
        layout->addWidget(group, 0, Qt::AlignVCenter);
        connect(fields_[index], &MillimetreField::valueWritten, this, [this, index](double millimetres) {
            // Starts from the current margins so that the other three sides keep their values in
            // the write.
            auto changed = margins_;
            changed.*sides[index] = millimetres;
            write(changed);
        });
    }
    layout->addStretch(1);
    linkButton_->setAutoRaise(true);
    linkButton_->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(linkButton_, 0, Qt::AlignVCenter);
    connect(linkButton_, &QToolButton::clicked, this, &MarginFields::toggleLinked);
    show();
}

bool MarginFields::isLinked() const
{
    if (linked_)
        return *linked_;
    // Until the button is pressed, the form follows the values. With 20, 20, 25, 20 there are four
    // fields; typing 20 for the third makes all sides equal, and the view folds into one field.
    return margins_.bottom == margins_.top && margins_.inside == margins_.top && margins_.outside == margins_.top;
}

void MarginFields::setMargins(const Margins& margins, bool facing)
{
    // An owner that sends back the value just written ends here, because write has already stored
    // it.
    if (margins == margins_ && facing == facing_)
        return;
    margins_ = margins;
    facing_ = facing;
    show();
}

void MarginFields::write(const Margins& margins)
{
    // Stored before the signal, so a listener that asks for margins() already gets the new values.
    margins_ = margins;
    show();
    Q_EMIT marginsWritten(margins);
}

void MarginFields::toggleLinked()
{
    // Asks isLinked, not linked_, which is empty before the first press.
    if (isLinked()) {
        // An explicit false is needed: the margins are usually still equal at this point and would
        // otherwise count as linked.
        linked_ = false;
        show();
        return;
    }
    // Set before write, whose refresh reads it. Margins of 20, 25, 15, 18 become 20 on all sides.
    linked_ = true;
    write(allMargins(margins_.top));
}

// Refreshes the child widgets. It hides QWidget::show within this class, so a plain show() here
// does not make the widget itself visible.
void MarginFields::show()
{
    const bool linked = isLinked();
    linkedField_->setVisible(linked);
    allRound_->setVisible(linked);
    // Both forms are filled whichever is visible, so a switch never reveals an old value.
    linkedField_->setValue(margins_.top);
    const QString names[4] = {QStringLiteral("Top"), QStringLiteral("Bottom"),
        facing_ ? QStringLiteral("Inside") : QStringLiteral("Left"),
        facing_ ? QStringLiteral("Outside") : QStringLiteral("Right")};
    for (std::size_t index = 0; index < 4; ++index) {
        groups_[index]->setVisible(!linked);
        labels_[index]->setText(names[index]);
        fields_[index]->setAccessibleName(names[index] + QStringLiteral(" margin in mm"));
        fields_[index]->setValue(margins_.*sides[index]);
    }
    linkButton_->setIcon(QIcon(Symbols::pixmap(
        linked ? QStringLiteral("link") : QStringLiteral("link.badge.plus"), 14, Palette::muted(), QFont::Normal,
        devicePixelRatioF())));
    linkButton_->setToolTip(linked ? QStringLiteral("Set each margin on its own.")
                                   : QStringLiteral("Make all four margins the same as the top one."));
    linkButton_->setAccessibleName(linked ? QStringLiteral("Unlink margins") : QStringLiteral("Link margins"));
}

} // namespace vellory::app
