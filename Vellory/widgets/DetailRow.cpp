/*
 * Builds a two-column row from nested layouts. Adding the label and the value to their cells'
 * layouts makes them children of those cells, so the row deletes both with itself.
 */
#include "widgets/DetailRow.h"

#include "widgets/CapsLabel.h"
#include "widgets/Palette.h"

#include <QHBoxLayout>

namespace vellory::app {

DetailRow::DetailRow(const QString& label, QWidget* value, QWidget* parent)
    : QWidget(parent)
    , label_(new CapsLabel(label, 11))
    , value_(value)
{
    Palette::setTextColor(*label_, Palette::muted());
    auto* cell = new QWidget(this);
    // The width includes the padding of 16 on each side, which leaves 128 for the caption.
    cell->setFixedWidth(160);
    auto* cellLayout = new QHBoxLayout(cell);
    cellLayout->setContentsMargins(16, 12, 16, 12);
    cellLayout->addWidget(label_, 0, Qt::AlignLeft | Qt::AlignVCenter);

    auto* valueCell = new QWidget(this);
    auto* valueLayout = new QHBoxLayout(valueCell);
    // No padding on the left: the label cell's right padding already makes the gap.
    valueLayout->setContentsMargins(0, 12, 16, 12);
    valueLayout->addWidget(value, 1, Qt::AlignVCenter);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cell, 0, Qt::AlignVCenter);
    layout->addWidget(valueCell, 1, Qt::AlignVCenter);
}

} // namespace vellory::app
