#pragma once

#include "store/ActivityEntry.h"

#include <cstdint>
#include <deque>

namespace vellory {

// The newest tool calls, oldest first, in memory only. The store wraps it and tells observers.
class ActivityLog {
public:
    static constexpr std::int64_t defaultLimit = 500;

    const std::deque<ActivityEntry>& entries() const { return entries_; }

    std::int64_t limit() const { return limit_; }
    // A negative limit counts as 0. Takes effect at the next entry recorded.
    void setLimit(std::int64_t limit);

    void append(ActivityEntry entry);
    // Drops the oldest entries beyond the limit; answers whether any went.
    bool trim();
    void clear() { entries_.clear(); }

private:
    // A deque: a full log drops its oldest entry with every call, at no cost for the rest.
    std::deque<ActivityEntry> entries_;
    std::int64_t limit_ = defaultLimit;
};

} // namespace vellory
