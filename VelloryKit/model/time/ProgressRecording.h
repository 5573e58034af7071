#pragma once

#include "model/records/Project.h"

#include <cstdint>

namespace vellory {

// Records the project's word count for a day: a later day starts a new record from where the last
// one ended, the same (or an earlier) day updates the last record. Only the last record is ever
// changed. Answers whether the progress history changed.
bool recordProgress(Project& project, std::int64_t words, const CalendarDay& day);

// The words gained on the record's day; negative when more was removed than written.
constexpr std::int64_t net(const DayProgress& progress)
{
    return progress.endWords - progress.startWords;
}

} // namespace vellory
