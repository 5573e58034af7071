/*
 * Waits out an interval on its own thread, probes, and repeats until a probe succeeds, then calls
 * back_ and ends. The mutex guards watching_ and thread_, which callers of start() and stop()
 * share with that thread.
 */
#include "bridge/BridgeWatcher.h"

#include <utility>

namespace vellory {

BridgeWatcher::BridgeWatcher(std::chrono::milliseconds interval, Probe probe, std::function<void()> back)
    : interval_(interval)
    , probe_(std::move(probe))
    , back_(std::move(back))
{
}

BridgeWatcher::~BridgeWatcher()
{
    stop();
}

void BridgeWatcher::start()
{
    std::lock_guard lock(mutex_);
    if (watching_)
        return;
    watching_ = true;
    // A watch that told of the return has ended; its thread is only collected here.
    if (thread_.joinable())
        thread_.join();
    thread_ = std::jthread([this](std::stop_token stop) { watch(stop); });
}

void BridgeWatcher::stop()
{
    // The thread is joined outside the lock, because watch() takes the same mutex before it can
    // end.
    std::jthread thread;
    {
        std::lock_guard lock(mutex_);
        thread = std::move(thread_);
        watching_ = false;
    }
    thread.request_stop();
    if (thread.joinable())
        thread.join();
}

void BridgeWatcher::watch(std::stop_token stop)
{
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The predicate is never true, so a spurious wake-up does not bring the next probe
            // forward.
            wake_.wait_for(lock, stop, interval_, [] { return false; });
        }
        if (stop.stop_requested())
            return;
        if (!probe_(stop))
            continue;
        if (stop.stop_requested())
            return;
        {
            std::lock_guard lock(mutex_);
            watching_ = false;
        }
        back_();
        return;
    }
}

} // namespace vellory
