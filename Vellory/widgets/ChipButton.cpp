/*
 * A button that paints itself as a chip. It has no child or layout to size it, so sizeHint
 * measures the text and adds the padding that paintEvent takes off again; the two must use the
 * same padding and font, or the text no longer fits.
 */
#include "widgets/ChipButton.h"

#include "widgets/Chip.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QPainter>

namespace vellory::app {

ChipButton::ChipButton(const QString& text, bool dashed, QWidget* parent)
    : QAbstractButton(parent)
    , dashed_(dashed)
{
    setText(text);
    setFont(sansFont(12));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize ChipButton::sizeHint() const
{
    // The cache is compared with the present text and font, so no setter has to clear it. A
    // default QSize is invalid, which makes the first call measure.
    if (!measured_.isValid() || measuredText_ != text() || measuredFont_ != font()) {
        measuredText_ = text();
        measuredFont_ = font();
        const QFontMetrics metrics(measuredFont_);
        measured_ = {metrics.horizontalAdvance(measuredText_) + 2 * Chip::horizontalPadding,
            metrics.height() + 2 * Chip::verticalPadding};
    }
    return measured_;
}

void ChipButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawChip(painter, rect(), dashed_);
    painter.setPen(isDown() ? Palette::muted() : Palette::ink());
    painter.setFont(font());
    painter.drawText(rect().adjusted(Chip::horizontalPadding, Chip::verticalPadding, -Chip::horizontalPadding,
                         -Chip::verticalPadding),
        Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace vellory::app
