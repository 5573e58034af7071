/*
 * Shows the muted caption "Review" at the top of the pane, with a stretch below it that takes up
 * the spare height.
 */
#include "editor/InspectorView.h"

#include "shell/widgets/CapsLabel.h"
#include "shell/widgets/Palette.h"

#include <QVBoxLayout>

namespace vellory::app {

InspectorView::InspectorView(QWidget* parent)
    : QWidget(parent)
{
    auto* caption = new CapsLabel(QStringLiteral("Review"), 10, this);
    Palette::setTextColor(*caption, Palette::muted());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(caption);
    layout->addStretch(1);
}

} // namespace vellory::app
