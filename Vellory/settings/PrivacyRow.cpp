/*
 * Stacks a title over its detail as two form labels, and keeps both strings so that they can be
 * read back without searching the labels.
 */
#include "settings/PrivacyRow.h"

#include "widgets/SettingsForm.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vellory::app {

PrivacyRow::PrivacyRow(const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent)
    , title_(title)
    , detail_(detail)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(3);
    column->addWidget(formText(title, false, 13));
    column->addWidget(formText(detail, true, 12));
}

} // namespace vellory::app
