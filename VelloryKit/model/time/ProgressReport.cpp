/*
 * Builds a report from the project's progress records and live word count, then answers questions
 * about target and deadline from the report alone. The build finds where today started, lays out
 * one entry per day up to today, averages the last seven and keeps as many as were asked for. The
 * query methods read only the report's own fields, so a report does not follow later changes to
 * the project.
 */
#include "model/time/ProgressReport.h"

#include "model/time/CalendarDayArithmetic.h"
#include "model/time/ProgressRecording.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace vellory {
namespace {

// Today's own record wins; without one, today starts where the last listed earlier day ended, and
// with no earlier day either it starts at the current count, so nothing counts as written today.
// Both searches run from the back, so the last of several matching records decides.
std::int64_t startOfDay(
    const std::vector<DayProgress>& progress, const CalendarDay& today, std::int64_t words)
{
    for (auto record = progress.rbegin(); record != progress.rend(); ++record) {
        if (record->day == today)
            return record->startWords;
    }
    for (auto record = progress.rbegin(); record != progress.rend(); ++record) {
        if (record->day < today)
            return record->endWords;
    }
    return words;
}

// Whole-number division rounded up, for positive divisors.
std::int64_t divideRoundingUp(std::int64_t dividend, std::int64_t divisor)
{
    return dividend / divisor + (dividend % divisor > 0 ? 1 : 0);
}

} // namespace

ProgressReport ProgressReport::build(const Project& project, const CalendarDay& today, std::int64_t days)
{
    if (days > maximumDays)
        throw std::out_of_range(
            "A progress report covers at most " + std::to_string(maximumDays) + " days; ask for fewer.");

    ProgressReport report;
    report.today = today;
    report.words = project.wordCount();
    report.target = project.wordTarget;
    report.deadline = project.deadline;
    report.startOfToday = startOfDay(project.progress.items(), today, report.words);

    // At least seven entries are built even for a shorter history, since the average needs them;
    // the surplus is cut off at the end.
    const std::int64_t span = std::max(days, recentDays);
    std::map<CalendarDay, const DayProgress*> byDay;
    for (const DayProgress& record : project.progress)
        byDay[record.day] = &record;

    const CalendarDay windowStart = adding(today, 1 - span);
    // The count carried through days without a record; it starts from the last listed record
    // before the window.
    std::optional<std::int64_t> running;
    const auto& progress = project.progress.items();
    for (auto record = progress.rbegin(); record != progress.rend(); ++record) {
        if (record->day < windowStart) {
            running = record->endWords;
            break;
        }
    }
    const std::int64_t beforeAnyRecord
        = project.progress.empty() ? report.words : project.progress.front().startWords;

    std::vector<Day> entries;
    entries.reserve(static_cast<std::size_t>(span));
    for (std::int64_t back = span - 1; back >= 0; --back) {
        const CalendarDay day = adding(today, -back);
        // Today is taken from the live count, so words not yet recorded show as well.
        if (day == today) {
            entries.push_back({day, report.words - report.startOfToday, report.words});
        } else if (auto found = byDay.find(day); found != byDay.end()) {
            entries.push_back({day, net(*found->second), found->second->endWords});
            running = found->second->endWords;
        } else {
            entries.push_back({day, 0, running.value_or(beforeAnyRecord)});
        }
    }

    std::int64_t recentNet = 0;
    for (auto entry = entries.end() - recentDays; entry != entries.end(); ++entry)
        recentNet += entry->net;
    report.recentAverage = static_cast<std::int64_t>(std::round(static_cast<double>(recentNet) / recentDays));

    const auto kept = static_cast<std::ptrdiff_t>(std::max<std::int64_t>(days, 1));
    report.history.assign(entries.end() - kept, entries.end());
    return report;
}

std::int64_t ProgressReport::remaining() const
{
    return target ? std::max<std::int64_t>(*target - words, 0) : 0;
}

std::optional<double> ProgressReport::fraction() const
{
    if (!target || *target <= 0)
        return std::nullopt;
    return std::min(static_cast<double>(words) / static_cast<double>(*target), 1.0);
}

std::optional<std::int64_t> ProgressReport::daysLeft() const
{
    if (!deadline)
        return std::nullopt;
    return daysUntil(today, *deadline) + 1;
}

bool ProgressReport::isPastDeadline() const
{
    const auto left = daysLeft();
    return left && *left <= 0;
}

std::optional<std::int64_t> ProgressReport::wordsPerDayNeeded() const
{
    if (!target || !deadline)
        return std::nullopt;
    // The deadline is known to be set here, so daysLeft has a value. With 1000 words needed and 3
    // days left, 1000 / 3 = 333 is rounded up to 334.
    const std::int64_t left = *daysLeft();
    const std::int64_t needed = *target - startOfToday;
    if (left <= 0 || needed <= 0)
        return std::nullopt;
    return divideRoundingUp(needed, left);
}

std::optional<CalendarDay> ProgressReport::projectedFinish() const
{
    if (!target)
        return std::nullopt;
    const std::int64_t rest = *target - words;
    if (rest <= 0 || recentAverage <= 0)
        return std::nullopt;
    // With 250 words left at 100 a day the finish is 3 days from today.
    return adding(today, divideRoundingUp(rest, recentAverage));
}

} // namespace vellory
