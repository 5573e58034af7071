#pragma once

#include "model/records/RecordFields.h"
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

namespace fieldtable {

template<> struct Fields<DayProgress> {
    static constexpr auto list = std::tuple {
        field("day", &DayProgress::day).required(),
        field("endWords", &DayProgress::endWords).required().named("word count of a day"),
        field("startWords", &DayProgress::startWords).required().named("word count of a day"),
    };
};

} // namespace fieldtable

} // namespace vellory
