/*
 * Stacks the progress plot over a legend of its colours and passes each report on to the plot. The
 * legend's last item, for the needed daily words, follows the report too: it is shown only when
 * the report gives such a number.
 */
#include "overview/progress/ProgressChart.h"

#include "widgets/Fonts.h"
#include "widgets/Formatting.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/Swatch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

// A short dashed line in Palette.ink: the legend's mark of the needed rule.
class DashMark : public QWidget {
public:
    explicit DashMark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(14, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPen pen(Palette::ink(), 1);
        // Dash lengths count in pen widths, here one pixel each.
        pen.setDashPattern({3, 3});
        painter.setPen(pen);
        // Half a pixel down is the middle of the widget's one-pixel height, so the line fills it.
        painter.drawLine(QPointF(0, 0.5), QPointF(14, 0.5));
    }
};

QWidget* legendItem(QWidget* mark, QLabel* label)
{
    auto* item = new QWidget;
    auto* layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    label->setFont(sansFont(11));
    Palette::setTextColor(*label, Palette::muted());
    layout->addWidget(label, 0, Qt::AlignVCenter);
    return item;
}

} // namespace

ProgressChart::ProgressChart(QWidget* parent)
    : QWidget(parent)
    , plot_(new ProgressPlot(this))
    , neededItem_(nullptr)
    , neededLabel_(plainLabel())
{
    auto* legend = new QHBoxLayout;
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(14);
    legend->addWidget(legendItem(new Swatch(Palette::ink(), 8), plainLabel(QStringLiteral("Words a day"))));
    legend->addWidget(legendItem(new Swatch(Palette::teal(), 8), plainLabel(QStringLiteral("Today"))));
    // Item and label are both kept: setReport hides mark and text together through the item and
    // writes the number through the label.
    neededItem_ = legendItem(new DashMark(nullptr), neededLabel_);
    legend->addWidget(neededItem_);
    // Takes up the spare width, so the items stay together at the left.
    legend->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(plot_);
    // Nesting the legend also makes the chart the parent of its items, which were created without
    // one.
    layout->addLayout(legend);
}

void ProgressChart::setReport(const ProgressReport& report)
{
    plot_->setReport(report);
    const auto needed = report.wordsPerDayNeeded();
    neededItem_->setVisible(needed.has_value());
    // Without a number the old text stays, unseen in the hidden item.
    if (needed)
        neededLabel_->setText(groupedInteger(*needed) + QStringLiteral(" a day needed"));
}

} // namespace vellory::app
