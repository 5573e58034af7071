/*
 * Checks the words and figures drawn from a progress report, with no widget involved. Each case
 * builds a project or a bare report, passes it to the function under test and compares the whole
 * result, so wording, number format and date format are all fixed by the expected texts. The
 * locale is set to en_US wherever formatted numbers or dates are compared.
 */
#include "overview/PagesTestSupport.h"
#include "overview/ProgressFixtures.h"
#include "overview/progress/ProgressSummary.h"
#include "widgets/Palette.h"

#include <gtest/gtest.h>

using namespace vellory;
using namespace vellory::app;
using namespace pagestest;

namespace {

const CalendarDay yesterday {2025, 3, 13};
// Eight days to write in, as today and the deadline itself both count.
const CalendarDay inAWeek {2025, 3, 21};

// Seven days of 1,000 words each, ending today.
std::vector<DayProgress> thousandADay()
{
    std::vector<DayProgress> days;
    // Day 8 goes from 0 to 1,000 words and day 14 from 6,000 to 7,000, which is the word count of
    // the project that uses these records.
    for (int day = 8; day <= 14; ++day)
        days.push_back({{2025, 3, day}, (day - 8) * 1000, (day - 7) * 1000});
    return days;
}

// The summary is compared as a whole; an empty one means there is nothing to say.
struct SummaryCase {
    const char* name;
    Project project;
    QString summary;
};

TEST(ProgressSummary, saysWhatEachDayNeedsAndWhenTheWorkIsDone)
{
    const ScopedDefaultLocale locale;
    // How the dated cases come out: with 1,300 words in the last seven days the pace is 185.7,
    // shown as 186, and the 8,700 still missing take 47 days, to April 30. At 1,000 a day, 10,500
    // words take 10.5 days, rounded up to 11, so March 25. Three words in a week average 0.43,
    // which rounds to 0 and gives no date. More cut than written adds to the day's need: 1,250 and
    // the 320 lost make 1,570.
    const SummaryCase cases[] = {
        {"no target and no deadline", progressProject(10),
            "Set a word target or a deadline above to see what each day needs. Words cut count against the "
            "day "
            "they were cut."},
        {"a novel at its target", progressProject(80000, 80000),
            "The book has reached its target of 80,000 words."},
        {"a magazine past its target, with a deadline",
            progressProject(80010, 80000, inAWeek, {}, ProjectKind::magazine),
            "The issue has reached its target of 80,000 words."},
        {"a deadline today without a target", progressProject(10, std::nullopt, today),
            "1 day to the deadline, Fri, Mar 14."},
        {"a deadline yesterday with a target", progressProject(50000, 80000, yesterday),
            "The deadline was Thu, Mar 13, 2025 with 30,000 words to go. Move it above to plan the rest."},
        {"a deadline yesterday without a target", progressProject(50000, std::nullopt, yesterday),
            "The deadline was Thu, Mar 13, 2025. Move it above to plan the rest."},
        {"the day's need met", progressProject(3300, 12000, inAWeek, {{today, 2000, 3300}}),
            "To finish by Fri, Mar 21, write 1,250 words a day. Today's 1,250 are written. At this week's "
            "pace "
            "of 186 a day, the book reaches 12,000 words on Wed, Apr 30."},
        {"more cut than written today", progressProject(2000, 12320, inAWeek, {{today, 2320, 2000}}),
            "To finish by Fri, Mar 21, write 1,250 words a day. 1,570 more today. This week the count has "
            "not "
            "moved forwards, so there is no finish date to project."},
        {"an average that rounds to 0", progressProject(103, 1000, std::nullopt, {{{2025, 3, 11}, 100, 103}}),
            "This week the count has not moved forwards, so there is no finish date to project."},
        {"no change in 14 days", progressProject(100, 1000), ""},
        {"1,000 a day with 10,500 to go", progressProject(7000, 17500, std::nullopt, thousandADay()),
            "At this week's pace of 1,000 a day, the book reaches 17,500 words on Tue, Mar 25."},
        // A day beyond the next twelve months carries its year.
        {"a deadline a year from today", progressProject(10, std::nullopt, CalendarDay {2026, 3, 14}),
            "366 days to the deadline, Sat, Mar 14, 2026."},
        {"a deadline on the last day of the year ahead",
            progressProject(10, std::nullopt, CalendarDay {2026, 3, 13}),
            "365 days to the deadline, Fri, Mar 13."},
        {"1 word a day with 10,000 to go",
            progressProject(7, 10007, std::nullopt, {{{2025, 3, 7}, 0, 0}, {{2025, 3, 14}, 0, 7}}),
            "At this week's pace of 1 a day, the book reaches 10,007 words on Tue, Jul 30, 2052."},
    };
    for (const auto& summary : cases) {
        SCOPED_TRACE(summary.name);
        // The kind is passed beside the report and decides between "The book" and "The issue".
        EXPECT_EQ(progressSummary(reportOf(summary.project), summary.project.kind), summary.summary);
    }
}

TEST(ProgressSummary, tilesShowTheFiguresOfTheDay)
{
    const ScopedDefaultLocale locale;
    const auto none = std::optional<QColor>();
    EXPECT_EQ(progressTiles(reportOf(progressProject(1))),
        (std::vector<ProgressTile> {{"1", "Word", none}, {"0", "Today", Palette::tealTint()}}));
    // Tiles are read by position: words and today come first, then the target's tile, the
    // deadline's and the daily need. Without a target the deadline moves up to index 2; with one
    // it stands at index 3, as in the next check.
    EXPECT_EQ(progressTiles(reportOf(progressProject(10, std::nullopt, today)))[2],
        (ProgressTile {"1", "Day left", none}));
    EXPECT_EQ(progressTiles(reportOf(progressProject(50000, 80000, yesterday)))[3],
        (ProgressTile {"Past", "Days left", Palette::yellowTint()}));
    EXPECT_EQ(progressTiles(reportOf(progressProject(80000, 80000)))[2],
        (ProgressTile {"Done", "Target reached", none}));
    const auto met = progressTiles(reportOf(progressProject(3300, 12000, inAWeek, {{today, 2000, 3300}})));
    // 3,300 less the 2,000 the day began with is 1,300, past the 1,250 needed, so the tile turns
    // green.
    EXPECT_EQ(met[1], (ProgressTile {"+1.3K", "Today", Palette::greenTint()}));
    EXPECT_EQ(met[4], (ProgressTile {"1.2K", "A day needed", none}));
    const auto cut = progressTiles(reportOf(progressProject(2000, 12320, inAWeek, {{today, 2320, 2000}})));
    // A day that lost words has not met its need and keeps the plain teal tint.
    EXPECT_EQ(cut[1], (ProgressTile {"-320", "Today", Palette::tealTint()}));
}

TEST(ProgressSummary, theShareOfTheTargetIsRoundedDownInWholeNumbers)
{
    // Several pairs catch a detour through floating point: 0.29 * 100 is slightly under 29 in a
    // double and would be cut to 28, and 57 and 58 behave alike. The last pair shows that the
    // share stops at 100 once the target is passed.
    const struct {
        std::int64_t words;
        std::int64_t target;
        std::int64_t percent;
    } cases[] = {{79999, 80000, 99}, {29, 100, 29}, {57, 100, 57}, {58, 100, 58}, {23200, 80000, 29},
        {0, 100, 0}, {80000, 80000, 100}, {90000, 80000, 100}};
    for (const auto& share : cases) {
        ProgressReport report;
        report.words = share.words;
        report.target = share.target;
        EXPECT_EQ(targetPercent(report), share.percent) << share.words << " of " << share.target;
    }
    ProgressReport noTarget;
    // No target gives no share at all, which is different from 0 percent.
    EXPECT_EQ(targetPercent(noTarget), std::nullopt);
}

} // namespace
