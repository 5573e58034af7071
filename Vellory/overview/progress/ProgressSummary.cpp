/*
 * Turns a report into the sentences and tiles of the progress box, without touching a widget.
 * progressSummary first settles the two cases that take a single text, nothing set and target
 * reached, and otherwise joins a deadline sentence and a pace sentence. The helpers read the
 * deadline or the target without testing it, so their callers check first. The deadline day itself
 * counts as a day to write on, in the sentences as in the tiles.
 */
#include "overview/progress/ProgressSummary.h"

#include "model/time/CalendarDayArithmetic.h"
#include "widgets/Formatting.h"
#include "widgets/Palette.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace vellory::app {

namespace {

std::int64_t daysUntilDeadline(const ProgressReport& report)
{
    return daysUntil(report.today, *report.deadline);
}

QString deadlineSentence(const ProgressReport& report)
{
    const auto until = daysUntilDeadline(report);
    const auto deadlineDay = dayLabel(*report.deadline, report.today);
    if (until < 0) {
        QString sentence = QStringLiteral("The deadline was ") + deadlineDay;
        if (report.target)
            sentence += QStringLiteral(" with ") + groupedInteger(report.remaining()) + QStringLiteral(" words to go");
        return sentence + QStringLiteral(". Move it above to plan the rest.");
    }
    // On the deadline day until is 0 and one day is left; six days before it, seven are.
    const auto daysLeft = until + 1;
    const auto needed = report.wordsPerDayNeeded();
    if (!needed)
        return groupedInteger(daysLeft) + (daysLeft == 1 ? QStringLiteral(" day") : QStringLiteral(" days"))
            + QStringLiteral(" to the deadline, ") + deadlineDay + QStringLiteral(".");
    QString sentence = QStringLiteral("To finish by ") + deadlineDay + QStringLiteral(", write ")
        + groupedInteger(*needed) + QStringLiteral(" words a day. ");
    const auto todayNet = report.wordsToday();
    // Words cut today add to what is left: with 500 needed, a net of 320 leaves 180 and a net of
    // -40 leaves 540.
    if (todayNet < *needed)
        return sentence + groupedInteger(std::max<std::int64_t>(0, *needed - todayNet))
            + QStringLiteral(" more today.");
    return sentence + QStringLiteral("Today's ") + groupedInteger(*needed) + QStringLiteral(" are written.");
}

// Needs a target whenever a finish is projected, since the sentence names it. Without a finish it
// speaks up only if some day in the history moved the count, so an untouched project gets no
// sentence, and neither does one with a positive average.
std::optional<QString> paceSentence(const ProgressReport& report, ProjectKind kind)
{
    if (const auto finish = report.projectedFinish())
        return QStringLiteral("At this week's pace of ") + groupedInteger(report.recentAverage)
            + QStringLiteral(" a day, the ") + kindWord(kind) + QStringLiteral(" reaches ")
            + groupedInteger(*report.target) + QStringLiteral(" words on ") + dayLabel(*finish, report.today)
            + QStringLiteral(".");
    const bool moved = std::any_of(
        report.history.cbegin(), report.history.cend(), [](const ProgressReport::Day& day) { return day.net != 0; });
    if (report.recentAverage <= 0 && moved)
        return QStringLiteral("This week the count has not moved forwards, so there is no finish date to project.");
    return std::nullopt;
}

QString signedCompact(std::int64_t value)
{
    // Zero gets no sign, and the form of a negative value is left to compactCount.
    return (value > 0 ? QStringLiteral("+") : QString()) + compactCount(value);
}

} // namespace

QString kindWord(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::novel:
    case ProjectKind::nonfiction:
    case ProjectKind::childrensBook:
        return QStringLiteral("book");
    case ProjectKind::magazine:
        return QStringLiteral("issue");
    case ProjectKind::shortStories:
        return QStringLiteral("collection");
    case ProjectKind::other:
        break;
    }
    return QStringLiteral("project");
}

QString progressSummary(const ProgressReport& report, ProjectKind kind)
{
    if (!report.target && !report.deadline)
        return QStringLiteral(
            "Set a word target or a deadline above to see what each day needs. Words cut count "
            "against the day they were cut.");
    // Tested before the deadline, so a work that has reached its target is not told that its
    // deadline has passed.
    if (report.target && report.words >= *report.target)
        return QStringLiteral("The ") + kindWord(kind) + QStringLiteral(" has reached its target of ")
            + groupedInteger(*report.target) + QStringLiteral(" words.");
    QStringList sentences;
    if (report.deadline)
        sentences << deadlineSentence(report);
    if (report.target) {
        if (auto pace = paceSentence(report, kind))
            sentences << *pace;
    }
    return sentences.join(QLatin1Char(' '));
}

std::optional<std::int64_t> targetPercent(const ProgressReport& report)
{
    if (!report.target || *report.target < 1)
        return std::nullopt;
    // A count below zero reads as 0 percent. One at or over the target returns 100 at once, so
    // 3500 of 3000 does not give 116, while 2999 of 3000 goes on to the division and gives 99.
    const auto words = std::max<std::int64_t>(0, report.words);
    if (words >= *report.target)
        return 100;
    // In whole numbers: words × 100 fits unless the count is beyond any book.
    if (words <= std::numeric_limits<std::int64_t>::max() / 100)
        return words * 100 / *report.target;
    // Used when words × 100 would overflow. The target is larger than the count here, so a
    // hundredth of it is far above zero and can be divided by.
    return words / (*report.target / 100);
}

// The order is fixed and a tile with nothing to say is left out, not left blank. ProgressPanel
// compares the lists place by place, so a tile that comes or goes makes it rebuild the row.
std::vector<ProgressTile> progressTiles(const ProgressReport& report)
{
    std::vector<ProgressTile> tiles;
    tiles.push_back({compactCount(report.words), report.words == 1 ? QStringLiteral("Word") : QStringLiteral("Words"),
        std::nullopt});
    const auto needed = report.wordsPerDayNeeded();
    // Without a needed figure the day cannot be met and the tile stays teal. With 500 needed, a
    // net of exactly 500 turns it green.
    const bool metToday = needed && report.wordsToday() >= *needed;
    tiles.push_back({signedCompact(report.wordsToday()), QStringLiteral("Today"),
        metToday ? Palette::greenTint() : Palette::tealTint()});
    if (report.target) {
        if (report.words < *report.target)
            tiles.push_back({compactCount(report.remaining()), QStringLiteral("To go"), std::nullopt});
        else
            tiles.push_back({QStringLiteral("Done"), QStringLiteral("Target reached"), std::nullopt});
    }
    if (report.deadline) {
        const auto daysLeft = daysUntilDeadline(report) + 1;
        const auto unit = daysLeft == 1 ? QStringLiteral("Day left") : QStringLiteral("Days left");
        // A deadline of yesterday gives -1 + 1 = 0, the first value that counts as past.
        if (daysLeft >= 1)
            tiles.push_back({groupedInteger(daysLeft), unit, std::nullopt});
        else
            tiles.push_back({QStringLiteral("Past"), unit, Palette::yellowTint()});
    }
    if (needed)
        tiles.push_back({compactCount(*needed), QStringLiteral("A day needed"), std::nullopt});
    return tiles;
}

} // namespace vellory::app
