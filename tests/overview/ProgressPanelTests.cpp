/*
 * Checks the progress panel and its chart as real widgets, by their label texts, their geometry
 * and the pixels of a grabbed picture. The panel tests push one project after another into the
 * same panel, while the chart tests hand a finished report to a chart of their own that is never
 * shown. The last test needs no widget and asks for the axis values of a report filled in by hand.
 */
#include "model/time/Instant.h"
#include "overview/PagesTestSupport.h"
#include "overview/ProgressFixtures.h"
#include "overview/progress/ProgressChart.h"
#include "overview/progress/ProgressPanel.h"
#include "platform/tasks/ManualMainQueue.h"
#include "store/LibraryStore.h"
#include "widgets/Palette.h"
#include "widgets/Tile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>

#include <cmath>

using namespace vellory;
using namespace vellory::app;
using namespace pagestest;

namespace {

// A panel over a store in memory whose clock says noon of the tests' today.
class ProgressPanelTest : public ::testing::Test {
protected:
    ProgressPanelTest()
    {
        // The fixtures' dates are counted from 14 March, so the store's clock has to agree with
        // them. Noon UTC falls on that same day in zones less than twelve hours from UTC.
        store.setClock([] { return *parseISOInstant("2025-03-14T12:00:00.000Z"); });
    }

    ProgressPanel& show(const Project& project)
    {
        panel.setProject(project);
        panel.resize(600, 500);
        panel.show();
        // Events still waiting from the resize and show are handled here, before a test reads
        // sizes and texts.
        QCoreApplication::processEvents();
        return panel;
    }

    // The order of these members matters: the locale is set before the panel exists, and since
    // members are destroyed in reverse, the store and its queue outlast the panel.
    ScopedDefaultLocale locale;
    ManualMainQueue queue;
    LibraryStore store {queue, std::vector<Project> {}};
    ProgressPanel panel {store};
};

TEST_F(ProgressPanelTest, theShareBarWritesTheWholePercentAndShowsADotAtNothing)
{
    show(progressProject(29, 100));
    EXPECT_EQ(panel.shareBar()->percentLabel()->text(), QStringLiteral("29%"));
    EXPECT_EQ(panel.shareBar()->accessibleName(), QStringLiteral("29 percent of the word target"));
    // 79,999 of 80,000 is 99.998 percent; it is rounded down, so 100 does not appear before the
    // target is met.
    show(progressProject(79999, 80000));
    EXPECT_EQ(panel.shareBar()->percentLabel()->text(), QStringLiteral("99%"));
    show(progressProject(0, 100));
    EXPECT_EQ(panel.shareBar()->percentLabel()->text(), QStringLiteral("0%"));
    // With no words the fill still keeps 6 pixels, which is the dot.
    EXPECT_EQ(panel.shareBar()->fillRect().width(), 6);
    show(progressProject(10));
    EXPECT_TRUE(panel.shareBar()->isHidden());
    EXPECT_EQ(panel.summaryLabel()->text().left(24), QStringLiteral("Set a word target or a d"));
}

// New figures reach the same tiles; a notice that changes no figure touches no widget.
TEST_F(ProgressPanelTest, newFiguresUpdateTheTilesInPlace)
{
    show(progressProject(10, 100));
    auto tiles = panel.tilesRow()->findChildren<Tile*>();
    ASSERT_FALSE(tiles.isEmpty());
    EXPECT_EQ(tiles.front()->value(), QStringLiteral("10"));
    show(progressProject(12, 100));
    // The lists hold pointers, so equality means the same widgets in the same order, not rebuilt
    // ones with equal texts.
    EXPECT_EQ(panel.tilesRow()->findChildren<Tile*>(), tiles);
    EXPECT_EQ(tiles.front()->value(), QStringLiteral("12"));
    EXPECT_EQ(tiles.front()->accessibleName().left(3), QStringLiteral("12 "));
    EXPECT_EQ(panel.shareBar()->percentLabel()->text(), QStringLiteral("12%"));
    // Without a target the tiles are other ones.
    show(progressProject(12));
    EXPECT_LT(panel.tilesRow()->findChildren<Tile*>().size(), tiles.size());
}

// Today cut more than it wrote, and so did the day before yesterday; the deadline needs 1,250 a
// day.
Project chartProject()
{
    // Today began at 2,320 words, so 10,000 are missing to 12,320. Spread over eight days, today
    // and the deadline both counted, that is 1,250.
    return progressProject(2000, 12320, CalendarDay {2025, 3, 21},
        {{{2025, 3, 12}, 2500, 2400}, {{2025, 3, 13}, 2400, 2320}, {today, 2320, 2000}});
}

QImage render(ProgressPlot& plot)
{
    plot.resize(14 * 32, ProgressPlot::plotHeight);
    return plot.grab().toImage();
}

QColor centreOf(const QImage& image, const QRectF& rect)
{
    // Widget coordinates are used as image pixels, which holds at a device pixel ratio of 1.
    return image.pixelColor(rect.center().toPoint());
}

TEST_F(ProgressPanelTest, theChartColoursTodayAndTheCutDaysAndRulesTheNeededFigure)
{
    ProgressChart chart;
    const auto report = reportOf(chartProject());
    chart.setReport(report);
    auto* plot = chart.plot();
    const auto image = render(*plot);
    const auto last = report.history.size() - 1;
    const double zero = plot->yFor(0);
    // Today's bar is teal though it goes below zero.
    EXPECT_EQ(centreOf(image, plot->barRect(last)), Palette::teal());
    // y grows downwards, so a bottom edge greater than the zero line's y lies below it.
    EXPECT_GT(plot->barRect(last).bottom(), zero + 1);
    // Another day that lost words: in the hairline colour, below the zero line.
    EXPECT_EQ(centreOf(image, plot->barRect(last - 2)), Palette::line());
    EXPECT_GE(plot->barRect(last - 2).top(), zero - 0.5);
    // The dashed rule at 1,250: ink and gaps along its row, left of the bars' values.
    const int ruleY = static_cast<int>(std::round(plot->yFor(1250)));
    // Of the 98 columns counted, more than 40 must be ink and more than 40 must not. A solid line
    // would fail the second check and a missing one the first.
    int inked = 0;
    int clear = 0;
    for (int x = 2; x < 100; ++x)
        (image.pixelColor(x, ruleY) == Palette::ink() ? inked : clear) += 1;
    EXPECT_GT(inked, 40);
    EXPECT_GT(clear, 40);
    EXPECT_EQ(plot->labelledDays().size(), 7u);
    EXPECT_EQ(plot->labelledDays().back(), last);
    // The chart is never shown, so isVisible() would be false either way; isHidden() asks for the
    // item's own state.
    EXPECT_FALSE(chart.neededItem()->isHidden());
    EXPECT_EQ(chart.neededLabel()->text(), QStringLiteral("1,250 a day needed"));
    EXPECT_EQ(plot->accessibleName(), QStringLiteral("Words written each day over the last 14 days"));
}

TEST_F(ProgressPanelTest, withoutANeededFigureThereIsNoRuleAndNoLegendItem)
{
    ProgressChart chart;
    const auto report = reportOf(progressProject(2000, 12320));
    chart.setReport(report);
    auto* plot = chart.plot();
    const auto image = render(*plot);
    const int area = static_cast<int>(plot->plotArea().right());
    for (int y = 0; y < image.height(); ++y) {
        int inked = 0;
        for (int x = 2; x < area - 2; ++x)
            inked += image.pixelColor(x, y) == Palette::ink() ? 1 : 0;
        // Some ink in a row is let through, but a dashed rule would put more than 40 such pixels
        // in its first hundred columns, as the test above counts.
        EXPECT_LT(inked, 40) << y;
    }
    EXPECT_TRUE(chart.neededItem()->isHidden());
    EXPECT_EQ(ProgressPlot::axisValues(report).front(), 0);
}

TEST(ProgressPlot, theValueAxisStepsSpanZeroTheNetsAndTheNeededFigure)
{
    ProgressReport report;
    report.today = today;
    report.history = {{{2025, 3, 13}, -320, 0}, {today, 900, 0}};
    // The nets -320 and 900 are taken outwards to whole steps of 500, giving -500 to 1,000 with
    // zero among the values.
    EXPECT_EQ(ProgressPlot::axisValues(report), (std::vector<std::int64_t> {-500, 0, 500, 1000}));
    report.history = {{today, 0, 0}};
    // When nothing was written the axis still gets two values, so its range is not empty.
    EXPECT_EQ(ProgressPlot::axisValues(report), (std::vector<std::int64_t> {0, 1}));
}

} // namespace
