#include "widgets/LabeledBox.h"

#include "widgets/CapsLabel.h"
#include "widgets/Palette.h"
#include "widgets/ViewModifiers.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vellory::app {

LabeledBox::LabeledBox(const QString& label, const QColor& fill, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , fill_(fill)
    , caption_(new CapsLabel(label, 11))
    , content_(content)
{
    Palette::setTextColor(*caption_, Palette::muted());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(caption_, 0, Qt::AlignLeft);
    // Content takes the box's whole width. Content that expands takes the rest of its height too
    // (a button it pins to the bottom then lines up with the neighbouring box's); other content
    // keeps its height, at the top. (An alignment across would hold the content at its size hint.)
    const bool expands = content_->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
    layout->addWidget(content_, 1, expands ? Qt::Alignment() : Qt::AlignTop);
}

void LabeledBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawCard(painter, rect(), fill_, 12);
}

} // namespace vellory::app
