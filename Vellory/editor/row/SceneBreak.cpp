/*
 * Draws a fixed ornament and reports the room it needs. Measuring and painting both take their
 * font from ornamentFont(), so the reported size fits what is drawn.
 */
#include "editor/row/SceneBreak.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QFontMetrics>
#include <QPainter>

namespace vellory::app {

namespace {

const QString ornament = QStringLiteral("* * *");

QFont ornamentFont()
{
    auto font = sansFont(13, QFont::Medium);
    // The spacing belongs to the font, so the width measured in sizeHint() includes it.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    return font;
}

} // namespace

SceneBreak::SceneBreak(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Scene break. Use the block menu to change or delete it."));
    setAccessibleName(QStringLiteral("Scene break"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int SceneBreak::preferredHeight()
{
    return QFontMetrics(ornamentFont()).height() + 2 * padding;
}

QSize SceneBreak::sizeHint() const
{
    return {QFontMetrics(ornamentFont()).horizontalAdvance(ornament), preferredHeight()};
}

void SceneBreak::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(ornamentFont());
    painter.setPen(Palette::muted());
    // Equal padding comes off above and below, which leaves the line the full font height that
    // preferredHeight() counted.
    painter.drawText(rect().adjusted(0, padding, 0, -padding), Qt::AlignCenter, ornament);
}

} // namespace vellory::app
