/*
 * Holds the log to its limit in two steps: append only adds, so the log can exceed the limit until
 * trim is called.
 */
#include "store/ActivityLog.h"

#include <algorithm>

namespace vellory {

void ActivityLog::setLimit(std::int64_t limit)
{
    limit_ = std::max<std::int64_t>(limit, 0);
}

void ActivityLog::append(ActivityEntry entry)
{
    entries_.push_back(std::move(entry));
}

bool ActivityLog::trim()
{
    // Signed arithmetic: 3 entries against a limit of 500 give -497, not a huge count.
    auto excess = static_cast<std::int64_t>(entries_.size()) - limit_;
    if (excess <= 0)
        return false;
    entries_.erase(entries_.begin(), entries_.begin() + excess);
    return true;
}

} // namespace vellory
