#pragma once

#include "model/records/ClosedRange.h"
#include "model/records/Project.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vellory {

// Today's words and the words written today, a history of words per day, the recent pace and,
// against the word target and the deadline, what is still needed. Computed on demand from the
// project's progress records, never stored.
struct ProgressReport {
    struct Day {
        CalendarDay day;
        // Words gained that day; negative when more was removed than written.
        std::int64_t net = 0;
        // The word count at the end of that day.
        std::int64_t words = 0;

        friend bool operator==(const Day&, const Day&) = default;
    };

    // The span of the recent average, and the fewest days a report looks at.
    static constexpr std::int64_t recentDays = 7;
    // A history longer than about ten years is no one's chart; a client asking for more is refused
    // rather than making the report allocate without bound. Zero and negative counts mean today alone.
    static constexpr std::int64_t maximumDays = 3660;

    CalendarDay today;
    std::int64_t words = 0;
    std::optional<std::int64_t> target;
    std::optional<CalendarDay> deadline;
    std::int64_t startOfToday = 0;
    // Oldest first, ending with today.
    std::vector<Day> history;
    // Words gained per day over the last seven days, rounded.
    std::int64_t recentAverage = 0;

    // Throws std::out_of_range, with a sentence for the caller, when `days` exceeds maximumDays.
    static ProgressReport build(const Project& project, const CalendarDay& today, std::int64_t days);

    std::int64_t wordsToday() const { return words - startOfToday; }
    // Words still to write to reach the target; 0 without one.
    std::int64_t remaining() const;
    // Share of the target written, at most 1; none without a positive target.
    std::optional<double> fraction() const;
    bool reachedTarget() const { return target && words >= *target; }
    // Days until the deadline with today counted: 1 on the deadline itself, 0 the day after.
    std::optional<std::int64_t> daysLeft() const;
    bool isPastDeadline() const;
    // Counted from the start of today, so the figure holds still while the author writes.
    std::optional<std::int64_t> wordsPerDayNeeded() const;
    // The day the target is reached at the recent pace; none once reached or without progress.
    std::optional<CalendarDay> projectedFinish() const;

    friend bool operator==(const ProgressReport&, const ProgressReport&) = default;
};

} // namespace vellory
