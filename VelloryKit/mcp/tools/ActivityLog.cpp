/*
 * Keeps the log within its limit by trimming after each append, and notifies observers after every
 * change.
 */
#include "mcp/tools/ActivityLog.h"

#include <algorithm>

namespace vellory {

void ActivityLog::setLimit(std::int64_t limit)
{
    limit_ = std::max<std::int64_t>(limit, 0);
}

void ActivityLog::record(ActivityEntry entry)
{
    entries_.push_back(std::move(entry));
    observers_.notify();
    auto excess = static_cast<std::int64_t>(entries_.size()) - limit_;
    // At a limit of 500, the 501st entry gives an excess of 1, so the oldest goes and observers
    // hear twice.
    if (excess <= 0)
        return;
    entries_.erase(entries_.begin(), entries_.begin() + excess);
    observers_.notify();
}

void ActivityLog::clear()
{
    entries_.clear();
    observers_.notify();
}

} // namespace vellory
