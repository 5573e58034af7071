#include "model/time/ProgressRecording.h"

#include <utility>

namespace vellory {

bool recordProgress(Project& project, std::int64_t words, const CalendarDay& day)
{
    if (project.progress.empty()) {
        project.progress.push_back({day, words, words});
        return true;
    }
    // Read first: the list is shared with the project's earlier copies until it changes.
    const DayProgress last = std::as_const(project.progress).back();
    if (last.day < day) {
        project.progress.push_back({day, last.endWords, words});
        return true;
    }
    if (last.endWords == words)
        return false;
    project.progress.back().endWords = words;
    return true;
}

} // namespace vellory
