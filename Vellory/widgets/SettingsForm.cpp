/*
 * Sets up a scroll area around one column that starts with only a stretch; addSection puts each
 * new section at the end of the column, just above that stretch.
 */
#include "widgets/SettingsForm.h"

#include "widgets/Palette.h"

#include <QVBoxLayout>

namespace vellory::app {

SettingsForm::SettingsForm(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    Palette::setFill(*content, Palette::panel());
    sections_ = new QVBoxLayout(content);
    sections_->setContentsMargins(20, 20, 20, 20);
    sections_->setSpacing(20);
    // Takes the spare height, so that few sections stay at the top.
    sections_->addStretch(1);
    setWidget(content);
    Palette::setFill(*viewport(), Palette::panel());
}

FormSection* SettingsForm::addSection(const QString& header)
{
    auto* section = new FormSection(header, widget());
    // Inserting before the last item keeps the stretch last.
    sections_->insertWidget(sections_->count() - 1, section);
    return section;
}

} // namespace vellory::app
