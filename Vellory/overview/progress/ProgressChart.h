#pragma once

#include "model/time/ProgressReport.h"
#include "overview/progress/ProgressPlot.h"

#include <QWidget>

class QLabel;

namespace vellory::app {

// The plot with its legend under it: "Words a day", "Today", and "<needed> a day needed" when
// the deadline needs a figure.
class ProgressChart : public QWidget {
    Q_OBJECT

public:
    explicit ProgressChart(QWidget* parent = nullptr);

    void setReport(const ProgressReport& report);

    ProgressPlot* plot() const { return plot_; }
    QLabel* neededLabel() const { return neededLabel_; }
    QWidget* neededItem() const { return neededItem_; }

private:
    ProgressPlot* plot_;
    QWidget* neededItem_;
    QLabel* neededLabel_;
};

} // namespace vellory::app
