/*
 * Stacks a header row and whatever content() receives in one vertical layout, so widgets added
 * later land below the caption.
 */
#include "editor/inspector/InspectorGroup.h"

#include "widgets/CapsLabel.h"
#include "widgets/Palette.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vellory::app {

InspectorGroup::InspectorGroup(const QString& title, QWidget* parent)
    : QWidget(parent)
    , title_(new CapsLabel(title, 11))
    , header_(new QHBoxLayout)
    , layout_(new QVBoxLayout(this))
{
    Palette::setTextColor(*title_, Palette::muted());
    header_->setContentsMargins(0, 0, 0, 0);
    header_->setSpacing(spacing);
    header_->addWidget(title_);
    header_->addStretch(1);
    header_->addSpacing(spacing);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(spacing);
    layout_->addLayout(header_);
}

void InspectorGroup::setTitle(const QString& title)
{
    title_->setCaption(title);
}

QString InspectorGroup::title() const
{
    return title_->accessibleName();
}

void InspectorGroup::setTrailing(QWidget* trailing)
{
    // The constructor's stretch already sits before this place, so the control is pushed to the
    // right edge; a second call puts another control beside the first.
    header_->addWidget(trailing);
}

} // namespace vellory::app
