#pragma once

#include "model/time/ProgressReport.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace vellory::app {

// The bars of the words written each day of a report's history: today's in Palette.teal, a day
// with more cut than written in Palette.line below the zero line, the others in Palette.ink; a
// dashed rule at the words a day still needed; every second day named under its bar (today
// among them) and the values on the trailing side, with faint grid lines. Painted, 120 high.
class ProgressPlot : public QWidget {
    Q_OBJECT

public:
    static constexpr int plotHeight = 120;

    explicit ProgressPlot(QWidget* parent = nullptr);

    void setReport(const ProgressReport& report);

    // The values the value axis marks: steps of 1, 2 or 5 × 10ⁿ from at or below the lowest of
    // zero, the nets and the needed figure to at or above the highest.
    static std::vector<std::int64_t> axisValues(const ProgressReport& report);
    // Where things are drawn, for the widget's present size.
    QRectF plotArea() const;
    QRectF barRect(std::size_t index) const;
    double yFor(double value) const;
    // The days named on the time axis, by their index in the history.
    std::vector<std::size_t> labelledDays() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int measureValueLabels() const;

    ProgressReport report_;
    std::optional<std::int64_t> needed_;
    std::vector<std::int64_t> axis_;
    // The widest value label of the axis, measured once per report.
    int valueLabelWidth_ = 0;
};

} // namespace vellory::app
