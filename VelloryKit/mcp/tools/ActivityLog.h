#pragma once

#include "mcp/tools/ActivityEntry.h"
#include "platform/Observers.h"
#include "platform/Subscription.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace vellory {

// The newest tool calls, oldest first, in memory only: the tool registry records one entry per
// call. Observers hear every entry recorded, every trim and every clearing. Main thread only.
class ActivityLog {
public:
    static constexpr std::int64_t defaultLimit = 500;

    ActivityLog() = default;
    ActivityLog(const ActivityLog&) = delete;
    ActivityLog& operator=(const ActivityLog&) = delete;

    const std::deque<ActivityEntry>& entries() const { return entries_; }

    std::int64_t limit() const { return limit_; }
    // A negative limit counts as 0. Takes effect at the next entry recorded.
    void setLimit(std::int64_t limit);

    // Appends the entry, then drops the oldest entries beyond the limit; observers hear each.
    void record(ActivityEntry entry);
    void clear();

    [[nodiscard]] Subscription subscribe(std::function<void()> callback)
    {
        return observers_.subscribe(std::move(callback));
    }

private:
    // A deque: a full log drops its oldest entry with every call, at no cost for the rest.
    std::deque<ActivityEntry> entries_;
    std::int64_t limit_ = defaultLimit;
    Observers<> observers_;
};

} // namespace vellory
