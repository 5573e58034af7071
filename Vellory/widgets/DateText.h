#pragma once

#include <QString>

#include <chrono>

namespace vellory::app {

// Times and dates as the author's locale writes them, in local time: the time to the minute
// ("14:05", "2:05 PM"), and a date with its month abbreviated followed by that time.
QString shortTimeText(std::chrono::system_clock::time_point time);
QString abbreviatedDateTimeText(std::chrono::system_clock::time_point time);

} // namespace vellory::app
