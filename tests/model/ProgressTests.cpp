/*
 * Checks how daily word counts are recorded and how a report is built from them. Recording keeps
 * one running list in day order, where a record holds its day, the count at its start and the
 * count at its end. A report fills the days between records, takes today's figure from the
 * project's live text, and derives the average, the daily need and the projected finish from that.
 * The tests use a fixed today, so results do not depend on the clock, and the last ones set the
 * report's fields directly to check the arithmetic alone.
 */
#include "model/time/CalendarDayArithmetic.h"
#include "model/time/ProgressRecording.h"
#include "model/time/ProgressReport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace vellory;

namespace {

const CalendarDay today {2025, 3, 12};

CalendarDay daysAgo(std::int64_t count)
{
    return adding(today, -count);
}

// A project whose text holds exactly `words` words, with the given history.
Project projectWith(std::int64_t words, std::vector<DayProgress> progress = {})
{
    // The count is not set anywhere: it follows from the text, so reports in these tests go
    // through the model's own word counting.
    std::string text;
    for (std::int64_t i = 0; i < words; ++i)
        text += "word ";
    Block block;
    block.text = text;
    Section section;
    section.blocks.push_back(block);
    Project project;
    project.sections.push_back(section);
    project.progress = std::move(progress);
    return project;
}

} // namespace

TEST(RecordProgress, startsAppendsAndUpdatesOnlyTheLastRecord)
{
    Project project;
    EXPECT_TRUE(recordProgress(project, 100, daysAgo(1)));
    // The first record starts and ends at the same count, so text that existed before recording
    // began is not taken for a day's work.
    EXPECT_EQ(project.progress, (std::vector<DayProgress> {{daysAgo(1), 100, 100}}));

    project.progress = {{daysAgo(3), 50, 80}, {daysAgo(1), 80, 120}};
    EXPECT_TRUE(recordProgress(project, 150, today));
    // A new day starts where the last record ended, at 120, even if days lie between.
    EXPECT_EQ(project.progress.back(), (DayProgress {today, 120, 150}));

    // False means nothing changed: same day, same count.
    EXPECT_FALSE(recordProgress(project, 150, today));
    EXPECT_EQ(project.progress.size(), 3u);

    // A day before the last record, as after a clock set back, must not break the order of the
    // list. The last record keeps its day and its start and takes the new end count.
    EXPECT_TRUE(recordProgress(project, 130, daysAgo(2)));
    EXPECT_EQ(project.progress.back(), (DayProgress {today, 120, 130}))
        << "an earlier day updates the last record";
    EXPECT_EQ(project.progress[1], (DayProgress {daysAgo(1), 80, 120}));
}

TEST(ProgressReport, withoutRecordsEveryDayHoldsTodaysCount)
{
    const ProgressReport report = ProgressReport::build(projectWith(1000), today, 14);
    EXPECT_EQ(report.startOfToday, 1000);
    ASSERT_EQ(report.history.size(), 14u);
    EXPECT_EQ(report.history.front().day, daysAgo(13));
    EXPECT_EQ(report.history.back().day, today);
    for (const ProgressReport::Day& entry : report.history) {
        EXPECT_EQ(entry.net, 0);
        EXPECT_EQ(entry.words, 1000);
    }
    EXPECT_EQ(report.recentAverage, 0);
    EXPECT_EQ(report.projectedFinish(), std::nullopt);
}

TEST(ProgressReport, todayStartsWhereYesterdayEndedAndTheLiveCountWins)
{
    // Today has no record yet, so it starts at yesterday's end: 1200 - 1000 = 200. With 14 days,
    // index 13 is today and index 12 yesterday.
    ProgressReport report = ProgressReport::build(projectWith(1200, {{daysAgo(1), 900, 1000}}), today, 14);
    EXPECT_EQ(report.startOfToday, 1000);
    EXPECT_EQ(report.history.back().net, 200);
    EXPECT_EQ(report.history[12].net, 100);
    EXPECT_EQ(report.history[12].words, 1000);
    EXPECT_EQ(report.wordsToday(), 200);

    // The record's end of 1150 is behind the text, so the net is 1200 - 1000 = 200 and not 150.
    report = ProgressReport::build(projectWith(1200, {{today, 1000, 1150}}), today, 14);
    EXPECT_EQ(report.startOfToday, 1000);
    EXPECT_EQ(report.history.back().net, 200);
}

TEST(ProgressReport, daysWithoutRecordsCarryTheCountBeforeThem)
{
    // In a history of ten days, index i stands for the day 9 - i days ago. The record from 20 days
    // ago lies outside but still supplies the count of 300 for the first days.
    const Project project = projectWith(700,
        {{daysAgo(20), 100, 300}, {daysAgo(5), 450, 500}, {daysAgo(5), 500, 520}, {daysAgo(2), 520, 600}});
    const ProgressReport report = ProgressReport::build(project, today, 10);
    ASSERT_EQ(report.history.size(), 10u);
    // Before the first record in the span: the end of the last record before the span.
    EXPECT_EQ(report.history[0], (ProgressReport::Day {daysAgo(9), 0, 300}));
    // Two records for one day: the later one wins.
    EXPECT_EQ(report.history[4], (ProgressReport::Day {daysAgo(5), 20, 520}));
    EXPECT_EQ(report.history[5], (ProgressReport::Day {daysAgo(4), 0, 520}));
    EXPECT_EQ(report.history[7], (ProgressReport::Day {daysAgo(2), 80, 600}));
    EXPECT_EQ(report.history[8], (ProgressReport::Day {daysAgo(1), 0, 600}));
    EXPECT_EQ(report.history[9], (ProgressReport::Day {today, 100, 700}));

    // Without any record before the span, the first record's start count.
    const ProgressReport later = ProgressReport::build(projectWith(700, {{daysAgo(2), 520, 600}}), today, 7);
    EXPECT_EQ(later.history[0], (ProgressReport::Day {daysAgo(6), 0, 520}));
}

TEST(ProgressReport, historyLengthFollowsDaysButTheAverageAlwaysCoversSeven)
{
    // The 70 words were written on the first of the seven days that end today. A history of three
    // days does not show that day, yet the average is still 70 / 7 = 10.
    const Project project = projectWith(1070, {{daysAgo(6), 1000, 1070}});
    EXPECT_EQ(ProgressReport::build(project, today, 14).history.size(), 14u);
    const ProgressReport three = ProgressReport::build(project, today, 3);
    EXPECT_EQ(three.history.size(), 3u);
    EXPECT_EQ(three.recentAverage, 10);
    // Zero or a negative number of days still gives today, so a history is never empty.
    const ProgressReport none = ProgressReport::build(project, today, 0);
    ASSERT_EQ(none.history.size(), 1u);
    EXPECT_EQ(none.history[0].day, today);
    EXPECT_EQ(ProgressReport::build(project, today, -40).history.size(), 1u);
}

TEST(ProgressReport, recentAverageRoundsHalvesAwayFromZero)
{
    // 24 / 7 is about 3.43 and gives 3; below, -10 / 7 is about -1.43 and gives -1, where rounding
    // down would give -2.
    EXPECT_EQ(ProgressReport::build(projectWith(124, {{daysAgo(3), 100, 124}}), today, 7).recentAverage, 3);
    EXPECT_EQ(ProgressReport::build(projectWith(90, {{daysAgo(3), 100, 90}}), today, 7).recentAverage, -1);
    // Gains older than seven days do not count.
    EXPECT_EQ(ProgressReport::build(projectWith(500, {{daysAgo(7), 100, 500}}), today, 14).recentAverage, 0);
}

TEST(ProgressReport, refusesHistoriesLongerThanTenYears)
{
    const Project project = projectWith(10);
    // The limit itself is still allowed.
    EXPECT_EQ(ProgressReport::build(project, today, ProgressReport::maximumDays).history.size(), 3660u);
    try {
        // A history of this length could never be built, so the request has to be refused before
        // any day is made.
        ProgressReport::build(project, today, std::numeric_limits<std::int64_t>::max());
        FAIL() << "expected a refusal";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "A progress report covers at most 3660 days; ask for fewer.");
    }
}

TEST(ProgressReport, wordsNeededPerDayCountFromTheStartOfTodayUntilTheDeadline)
{
    ProgressReport report;
    report.today = today;
    report.target = 50000;
    report.startOfToday = 20000;
    report.words = 21000;
    report.deadline = adding(today, 9);
    // Today counts as a day to write on: nine days ahead leaves ten.
    EXPECT_EQ(report.daysLeft(), 10);
    // (50000 - 20000) / 10 = 3000. The 21000 words of now are not used, so the day's goal stays
    // put while one writes.
    EXPECT_EQ(report.wordsPerDayNeeded(), 3000);
    report.startOfToday = 20001;
    EXPECT_EQ(report.wordsPerDayNeeded(), 3000) << "2,999.9 rounds up";

    report.deadline = today;
    EXPECT_EQ(report.daysLeft(), 1);
    EXPECT_FALSE(report.isPastDeadline());
    EXPECT_EQ(report.wordsPerDayNeeded(), 29999);
    report.deadline = adding(today, -1);
    EXPECT_EQ(report.daysLeft(), 0);
    EXPECT_TRUE(report.isPastDeadline());
    // Once the deadline has passed there are no days left to divide by, so there is no figure
    // instead of zero.
    EXPECT_EQ(report.wordsPerDayNeeded(), std::nullopt);

    report.deadline.reset();
    EXPECT_EQ(report.daysLeft(), std::nullopt);
    EXPECT_FALSE(report.isPastDeadline());
    EXPECT_EQ(report.wordsPerDayNeeded(), std::nullopt);
}

TEST(ProgressReport, targetFractionRemainingAndProjectedFinish)
{
    ProgressReport report;
    report.today = today;
    EXPECT_EQ(report.fraction(), std::nullopt);
    EXPECT_EQ(report.remaining(), 0);
    EXPECT_FALSE(report.reachedTarget());

    // A target of zero is treated like none, which also avoids dividing by it.
    report.target = 0;
    EXPECT_EQ(report.fraction(), std::nullopt);

    report.target = 10000;
    report.words = 12000;
    // 12000 / 10000 would be 1.2; the fraction stops at 1 and the remaining words stop at 0.
    EXPECT_EQ(report.fraction(), 1.0);
    EXPECT_EQ(report.remaining(), 0);
    EXPECT_TRUE(report.reachedTarget());
    EXPECT_EQ(report.projectedFinish(), std::nullopt);

    report.words = 9000;
    report.recentAverage = 300;
    EXPECT_EQ(report.fraction(), 0.9);
    EXPECT_EQ(report.remaining(), 1000);
    // 1000 / 300 is about 3.3, so the finish is the fourth day from now.
    EXPECT_EQ(report.projectedFinish(), adding(today, 4));
    // Without any gain the target is never reached, so there is no date.
    report.recentAverage = 0;
    EXPECT_EQ(report.projectedFinish(), std::nullopt);
}
