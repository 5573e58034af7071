/*
 * Fills a yellow capsule over the whole widget, then passes the paint event to the base label,
 * which draws on top.
 */
#include "editor/review/StaleBadge.h"

#include "widgets/Palette.h"

#include <QPainter>

namespace vellory::app {

StaleBadge::StaleBadge(QWidget* parent)
    : CapsLabel(QStringLiteral("Stale"), 9, parent)
{
    setContentsMargins(6, 2, 6, 2);
    Palette::setTextColor(*this, Palette::inkFixed());
    setToolTip(QStringLiteral("The block's text changed after this suggestion was written."));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StaleBadge::paintEvent(QPaintEvent* event)
{
    {
        // The scope ends this painter before the base class paints, as a widget can have only one
        // active painter.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::yellow());
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    CapsLabel::paintEvent(event);
}

} // namespace vellory::app
