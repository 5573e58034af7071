/*
 * Paints a value over its unit as one centred block on a filled ground. The value's font is chosen
 * at paint time from the width then available, while the size hint asks for room at full size, so
 * shrinking happens when a layout gives less than the hint. The minimum hint counts on that
 * shrinking.
 */
#include "widgets/Tile.h"

#include "widgets/CapsLabel.h"
#include "widgets/Fonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vellory::app {

namespace {

constexpr int tileInset = 6;
constexpr int tileSpacing = 4;
constexpr int unitSize = 9;

QFont valueFont(int size)
{
    return monoFont(size, QFont::Medium);
}

} // namespace

Tile::Tile(const QString& value, const QString& unit, const QColor& fill, const QColor& on, int valueSize,
    QWidget* parent)
    : QWidget(parent)
    , value_(value)
    , unit_(unit)
    , fill_(fill)
    , on_(on)
    , valueSize_(valueSize)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(value + u' ' + unit);
}

void Tile::setValue(const QString& value)
{
    if (value == value_)
        return;
    value_ = value;
    setAccessibleName(value + u' ' + unit_);
    // The size wanted follows the value's width.
    updateGeometry();
    update();
}

// Estimates the size by proportion, then steps down until the measured text fits or the floor is
// reached. With a size of 20, a natural width of 100 and 70 available, it starts at 14; with 30
// available the estimate of 6 is raised to the floor of 10, and the text is elided if still too
// wide.
Tile::FittedValue Tile::fitValue(const QString& value, int valueSize, int width)
{
    // Half the size, rounded up: 15 gives 8.
    const int smallest = (valueSize + 1) / 2;
    int size = valueSize;
    const int natural = QFontMetrics(valueFont(size)).horizontalAdvance(value);
    if (natural > width && natural > 0)
        size = std::max(smallest, static_cast<int>(std::floor(double(valueSize) * width / natural)));
    // Text widths need not scale exactly with the font size, so the estimate is checked by
    // measuring.
    while (size > smallest && QFontMetrics(valueFont(size)).horizontalAdvance(value) > width)
        --size;
    QFont font = valueFont(size);
    const QFontMetrics metrics(font);
    // Eliding measures the text its own way, which can come out a fraction wider than the advance
    // that was just found to fit: a value that fits is never cut.
    if (metrics.horizontalAdvance(value) <= width)
        return {font, value};
    return {font, metrics.elidedText(value, Qt::ElideRight, width)};
}

QSize Tile::sizeHint() const
{
    const QFontMetrics value(valueFont(valueSize_));
    const QFontMetrics unit(CapsLabel::fontOf(unitSize));
    // The unit is measured in capitals because it is painted in capitals.
    const int width = std::max(value.horizontalAdvance(value_), unit.horizontalAdvance(unit_.toUpper()));
    return {tileInset + width + tileInset, value.height() + tileSpacing + unit.height()};
}

// The width is just the two insets, since the value can be elided; the height holds the value at
// its smallest size.
QSize Tile::minimumSizeHint() const
{
    const QFontMetrics value(valueFont((valueSize_ + 1) / 2));
    return {2 * tileInset, value.height() + tileSpacing + QFontMetrics(CapsLabel::fontOf(unitSize)).height()};
}

void Tile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), fill_);

    // A tile narrower than its insets would give a negative width.
    const int width = std::max(0, this->width() - 2 * tileInset);
    const auto fitted = fitValue(value_, valueSize_, width);
    const QFontMetrics valueMetrics(fitted.font);
    const QFont caption = CapsLabel::fontOf(unitSize);
    const QFontMetrics unitMetrics(caption);
    const int total = valueMetrics.height() + tileSpacing + unitMetrics.height();
    // Centred by the fitted font's height: a block of 40 in a tile of 60 starts at 10. A block
    // taller than the tile gets a negative top and overflows equally at both ends.
    const int top = (height() - total) / 2;

    painter.setPen(on_);
    painter.setFont(fitted.font);
    painter.drawText(QRect(tileInset, top, width, valueMetrics.height()),
        Qt::AlignCenter | Qt::TextSingleLine, fitted.text);
    // Set after the value is drawn, so the unit alone is faded.
    painter.setOpacity(0.7);
    painter.setFont(caption);
    painter.drawText(QRect(tileInset, top + valueMetrics.height() + tileSpacing, width, unitMetrics.height()),
        Qt::AlignCenter | Qt::TextSingleLine, unitMetrics.elidedText(unit_.toUpper(), Qt::ElideRight, width));
}

} // namespace vellory::app
