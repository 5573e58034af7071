/*
 * Collects the IDs of changed projects and runs the save callback after a quiet wait or, past the
 * latency limit, at once. The start time is set by the first change and cleared only by takeDirty,
 * so the limit counts from there.
 */
#include "store/SaveScheduler.h"

namespace vellory {

SaveScheduler::SaveScheduler(MainQueue& queue, std::function<void()> save)
    : queue_(queue)
    , save_(std::move(save))
{
}

SaveScheduler::~SaveScheduler()
{
    wait_.cancel();
}

void SaveScheduler::schedule(const std::string& projectID)
{
    dirty_.insert(projectID);
    auto now = queue_.now();
    if (!dirtySince_)
        dirtySince_ = now;
    // With the default limit of five seconds, a change at 4 s restarts the wait, while one at 5.1
    // s saves now.
    if (now - *dirtySince_ > maxSaveLatency_) {
        save_();
        return;
    }
    wait_.cancel();
    wait_ = queue_.postAfter(saveDelay_, [this, alive = std::weak_ptr<int>(lifetime_)] {
        if (alive.lock())
            save_();
    });
}

void SaveScheduler::markUnsaved(const std::string& projectID)
{
    dirty_.insert(projectID);
    if (!dirtySince_)
        dirtySince_ = queue_.now();
}

std::vector<std::string> SaveScheduler::takeDirty()
{
    std::vector<std::string> ids(dirty_.begin(), dirty_.end());
    dirty_.clear();
    dirtySince_.reset();
    return ids;
}

void SaveScheduler::cancelWait()
{
    wait_.cancel();
    wait_ = {};
}

} // namespace vellory
