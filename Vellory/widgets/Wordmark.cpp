/*
 * Paints the name as a filled path rather than as text, so its size follows the measured ink
 * instead of font metrics. The size hint and the painting share one path, built on first use.
 */
#include "widgets/Wordmark.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vellory::app {

namespace {

// The mark's outline, scaled once so that its ink is exactly `Wordmark::height` tall.
const QPainterPath& markPath()
{
    static const QPainterPath path = [] {
        QPainterPath text;
        text.addText(0, 0, sansFont(100, QFont::DemiBold), QStringLiteral("Vellory"));
        const QRectF ink = text.boundingRect();
        const qreal scale = Wordmark::height / ink.height();
        QTransform transform;
        transform.scale(scale, scale);
        // The last operation applies first: the ink's top left moves to the origin, then is
        // scaled. Ink 90 units tall would be scaled by 0.2.
        transform.translate(-ink.left(), -ink.top());
        return transform.map(text);
    }();
    return path;
}

} // namespace

Wordmark::Wordmark(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Vellory"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Wordmark::sizeHint() const
{
    return {static_cast<int>(std::ceil(markPath().boundingRect().width())), height};
}

void Wordmark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The class constant hides QWidget's height(), hence the qualified call. A widget 30 tall
    // starts the mark at 6.
    painter.translate(0, (QWidget::height() - height) / 2.0);
    painter.fillPath(markPath(), Palette::ink());
}

} // namespace vellory::app
