/*
 * Draws a report's daily nets as bars against a value axis of round numbers. setReport does the
 * work that depends on the figures: it picks the axis and measures its labels. The geometry
 * methods combine those with the present size, and paintEvent places everything through them, so a
 * resize needs no new report. Once a report is set the axis holds zero and at least two values,
 * which the scaling in yFor relies on.
 */
#include "overview/progress/ProgressPlot.h"

#include "widgets/Fonts.h"
#include "widgets/Formatting.h"
#include "widgets/Palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vellory::app {

namespace {

constexpr int labelGap = 4;
constexpr int axisGap = 6;

// Finds the smallest 1, 2 or 5 times a power of ten that reaches a quarter of the span. A span of
// 1420 gives 355 and so 500; 3800 gives 950, which 500 misses, and the next round finds 1000. The
// floor of 1 keeps the step whole and the logarithm defined for a span of zero.
std::int64_t niceStep(double span)
{
    // About four steps across the span.
    const double raw = std::max(span / 4.0, 1.0);
    double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (;;) {
        for (const double factor : {1.0, 2.0, 5.0}) {
            if (factor * magnitude >= raw)
                return static_cast<std::int64_t>(factor * magnitude);
        }
        magnitude *= 10;
    }
}

} // namespace

ProgressPlot::ProgressPlot(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(plotHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

std::vector<std::int64_t> ProgressPlot::axisValues(const ProgressReport& report)
{
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    for (const auto& day : report.history) {
        lowest = std::min(lowest, day.net);
        highest = std::max(highest, day.net);
    }
    if (const auto needed = report.wordsPerDayNeeded())
        highest = std::max(highest, *needed);
    const auto step = niceStep(static_cast<double>(highest - lowest));
    // Integer division cuts towards zero and so rounds a negative low up, hence the extra step
    // down. With a low of -120, a high of 1300 and a step of 500, the bottom goes from 0 to -500
    // and the top is 1500.
    auto bottom = lowest / step * step;
    if (bottom > lowest)
        bottom -= step;
    auto top = (highest + step - 1) / step * step;
    // With nothing written, cut or needed both ends are 0; the axis becomes 0 and 1, so yFor has a
    // range to divide by.
    if (top == bottom)
        top = bottom + step;
    std::vector<std::int64_t> values;
    for (auto value = bottom; value <= top; value += step)
        values.push_back(value);
    return values;
}

void ProgressPlot::setReport(const ProgressReport& report)
{
    // A first report equal to the default one still has to get through, or the axis would stay
    // empty. The order below matters too: the labels are measured from the new axis.
    if (report == report_ && !axis_.empty())
        return;
    report_ = report;
    needed_ = report.wordsPerDayNeeded();
    axis_ = axisValues(report);
    valueLabelWidth_ = measureValueLabels();
    setAccessibleName(QStringLiteral("Words written each day over the last %1 days").arg(report.history.size()));
    update();
}

int ProgressPlot::measureValueLabels() const
{
    const QFontMetrics metrics(monoFont(9));
    int widest = 0;
    for (const auto value : axis_)
        widest = std::max(widest, metrics.horizontalAdvance(groupedInteger(value)));
    return widest;
}

QRectF ProgressPlot::plotArea() const
{
    const QFontMetrics metrics(monoFont(9));
    // Half a line of text stays free above, because the top value is centred on its grid line, and
    // a gap and a full line below for the days. With text 12 high the area runs from 6 to 104.
    return QRectF(0, metrics.height() / 2.0, width() - valueLabelWidth_ - axisGap,
        height() - metrics.height() - labelGap - metrics.height() / 2.0);
}

double ProgressPlot::yFor(double value) const
{
    const auto area = plotArea();
    if (axis_.size() < 2)
        return area.bottom();
    const double low = static_cast<double>(axis_.front());
    const double high = static_cast<double>(axis_.back());
    // Painter coordinates grow downwards, so the share is taken off the bottom. On an axis from
    // -500 to 1500, zero sits a quarter of the way up.
    return area.bottom() - (value - low) / (high - low) * area.height();
}

QRectF ProgressPlot::barRect(std::size_t index) const
{
    const auto area = plotArea();
    const auto count = std::max<std::size_t>(1, report_.history.size());
    const double slot = area.width() / static_cast<double>(count);
    const double barWidth = std::max(2.0, slot * 0.6);
    const double centre = area.left() + slot * (static_cast<double>(index) + 0.5);
    const double net = index < report_.history.size() ? static_cast<double>(report_.history[index].net) : 0;
    const double zero = yFor(0);
    const double end = yFor(net);
    // The smaller y goes on top, so a negative net gives a proper rectangle hanging below the zero
    // line. A slot 30 wide holds a bar 18 wide in its middle.
    return QRectF(QPointF(centre - barWidth / 2, std::min(zero, end)), QPointF(centre + barWidth / 2, std::max(zero, end)));
}

std::vector<std::size_t> ProgressPlot::labelledDays() const
{
    std::vector<std::size_t> days;
    const auto count = report_.history.size();
    for (std::size_t index = 0; index < count; ++index) {
        // Counting back from the end keeps the last day named whatever the length: 14 days give
        // the indexes 1, 3 and so on up to 13.
        if ((count - 1 - index) % 2 == 0)
            days.push_back(index);
    }
    return days;
}

QSize ProgressPlot::sizeHint() const
{
    return {14 * 32, plotHeight};
}

QSize ProgressPlot::minimumSizeHint() const
{
    return {120, plotHeight};
}

void ProgressPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto area = plotArea();
    const auto font = monoFont(9);
    painter.setFont(font);
    const QFontMetrics metrics(font);

    // Grid and values, on the trailing side.
    QColor grid = Palette::line();
    grid.setAlphaF(0.35);
    for (const auto value : axis_) {
        // The half pixel puts the line in the middle of a pixel row. The dashed rule is rounded
        // the same way, so it falls on a grid line of equal value.
        const double y = std::round(yFor(static_cast<double>(value))) + 0.5;
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(Palette::muted());
        const QRectF label(area.right() + axisGap, y - metrics.height() / 2.0, width() - area.right() - axisGap,
            metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, groupedInteger(value));
    }

    // The bars.
    painter.setPen(Qt::NoPen);
    for (std::size_t index = 0; index < report_.history.size(); ++index) {
        const auto& day = report_.history[index];
        QColor color = Palette::ink();
        if (day.day == report_.today)
            color = Palette::teal();
        else if (day.net < 0)
            color = Palette::line();
        painter.fillRect(barRect(index), color);
    }

    // What each day still needs.
    if (needed_) {
        QPen pen(Palette::ink(), 1);
        pen.setDashPattern({3, 3});
        painter.setPen(pen);
        const double y = std::round(yFor(static_cast<double>(*needed_))) + 0.5;
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }

    // Every second day, today among them.
    painter.setPen(Palette::muted());
    const double labelTop = area.bottom() + labelGap;
    for (const auto index : labelledDays()) {
        const auto bar = barRect(index);
        const auto text = axisDayLabel(report_.history[index].day);
        const double textWidth = metrics.horizontalAdvance(text);
        // Keeps the outer names within the plot. The inner max is needed because std::clamp
        // requires an upper bound no lower than the lower one, even in a plot narrower than the
        // text.
        const double left = std::clamp(bar.center().x() - textWidth / 2, 0.0, std::max(0.0, area.right() - textWidth));
        painter.drawText(QRectF(left, labelTop, textWidth + 1, metrics.height()), Qt::AlignLeft | Qt::AlignTop, text);
    }
}

} // namespace vellory::app
