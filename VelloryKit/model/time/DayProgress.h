#pragma once

#include "model/time/CalendarDay.h"

#include <cstdint>

namespace vellory {

// The project's word count when one day's writing began and after its last change.
struct DayProgress {
    CalendarDay day {};
    std::int64_t startWords = 0;
    std::int64_t endWords = 0;

    friend bool operator==(const DayProgress&, const DayProgress&) = default;
};

} // namespace vellory
