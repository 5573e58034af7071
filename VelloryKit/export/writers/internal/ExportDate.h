#pragma once

#include "model/time/Instant.h"

#include <chrono>
#include <string>

namespace vellory::writers {

// The calendar date and time of day of an export's time stamp, in UTC, to the second.
struct ExportDate {
    std::chrono::year_month_day day;
    std::chrono::hh_mm_ss<std::chrono::seconds> time;

    // A time stamp that is not a finite number counts as 1970-01-01T00:00:00Z.
    static ExportDate of(Instant instant);

    // As an ISO 8601 internet date-time, such as 2025-03-01T09:30:00Z.
    std::string isoText() const;
};

} // namespace vellory::writers
