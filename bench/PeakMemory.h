#pragma once

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace vellory::bench {

// A field of /proc/self/status counted in kilobytes ("VmHWM:", the peak resident memory); -1 when
// it is missing.
inline long statusKilobytes(std::string_view field)
{
    std::ifstream file("/proc/self/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.starts_with(field))
            return std::stol(line.substr(field.size()));
    }
    return -1;
}

// The growth of the process's peak resident memory over what it holds now, while the work runs.
inline double peakGrowthMB(const std::function<void()>& work)
{
    const auto status = [](std::string_view field) {
        const long kilobytes = statusKilobytes(field);
        return kilobytes < 0 ? 0.0 : static_cast<double>(kilobytes) / 1024.0;
    };
    // Memory freed earlier but still resident would hide the growth: hand it back first. Then
    // writing 5 resets the peak to what is resident now.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = status("VmRSS:");
    work();
    return status("VmHWM:") - before;
}

// The process's resident memory now, as the system counts it: memory freed but still held counts.
inline double heldResidentMB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The process's resident memory now, once memory freed but still held is handed back.
inline double residentMB()
{
    ::malloc_trim(0);
    return heldResidentMB();
}

} // namespace vellory::bench
