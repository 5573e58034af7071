/*
 * Records word counts by day and returns whether anything changed.
 */
#include "model/ProgressRecording.h"

namespace vellory {

bool recordProgress(Project& project, std::int64_t words, const CalendarDay& day)
{
    if (project.progress.empty()) {
        project.progress.push_back({day, words, words});
        return true;
    }
    DayProgress& last = project.progress.back();
    // If the last day ended at 100, a later day with 130 is stored as 100 to 130.
    if (last.day < day) {
        project.progress.push_back({day, last.endWords, words});
        return true;
    }
    if (last.endWords == words)
        return false;
    last.endWords = words;
    return true;
}

} // namespace vellory
