/*
 * Builds a settings section as three stacked parts: an optional title, a painted card and a footer
 * that is hidden while empty. Rows go into the card's own layout, each as a widget that holds its
 * hairline and its contents. Titled and wide rows share one path, the wide ones being rows with an
 * empty title.
 */
#include "widgets/FormSection.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/Rule.h"
#include "widgets/ViewModifiers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

class Card : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        drawCard(painter, rect(), Palette::paper(), 8);
    }
};

} // namespace

QLabel* formText(const QString& text, bool secondary, int size, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // QLabel would otherwise guess the format and could take text with tags in it for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(sansFont(size));
    if (secondary)
        Palette::setTextColor(*label, Palette::muted());
    return label;
}

// The members are built in the order the class declares them, so card_ has to stay declared before
// rows_, whose layout is installed on it.
FormSection::FormSection(const QString& header, QWidget* parent)
    : QWidget(parent)
    , card_(new Card(this))
    , rows_(new QVBoxLayout(card_))
    , footer_(formText({}, true, 12, this))
{
    rows_->setContentsMargins(14, 4, 14, 4);
    rows_->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty()) {
        auto* title = new QLabel(header, this);
        title->setTextFormat(Qt::PlainText);
        title->setFont(sansFont(13, QFont::DemiBold));
        title->setContentsMargins(4, 0, 0, 0);
        layout->addWidget(title);
    }
    layout->addWidget(card_);
    footer_->setContentsMargins(4, 0, 4, 0);
    footer_->hide();
    layout->addWidget(footer_);
}

QWidget* FormSection::addRow(const QString& title, QWidget* control, bool fills)
{
    // The hairline above a row belongs to it, so that a hidden row takes its line along.
    auto* row = new QWidget(card_);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The first row gets no line above it, since the card's edge already closes the top.
    if (rows_->count() > 0)
        column->addWidget(new Rule(row));
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(12);
    column->addLayout(line);
    if (!title.isEmpty()) {
        auto* label = new QLabel(title, row);
        label->setTextFormat(Qt::PlainText);
        line->addWidget(label, 0, Qt::AlignVCenter);
        if (fills) {
            line->addWidget(control, 1);
        } else {
            // The stretch takes the spare width, which keeps the control at its own width against
            // the right edge.
            line->addStretch(1);
            line->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
        }
        // A screen reader hears the row's title for the control, unless the caller has already
        // named it. A wide row has no title to lend, so its widget keeps whatever name it has.
        control->setAccessibleName(control->accessibleName().isEmpty() ? title : control->accessibleName());
    } else {
        line->addWidget(control, 1);
    }
    rows_->addWidget(row);
    return row;
}

QWidget* FormSection::addWideRow(QWidget* widget)
{
    return addRow({}, widget);
}

void FormSection::setFooter(const QString& footer)
{
    footer_->setText(footer);
    footer_->setVisible(!footer.isEmpty());
}

} // namespace vellory::app
