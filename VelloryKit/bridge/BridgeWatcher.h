#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace vellory {

// While the application cannot be reached, the bridge's watcher asks after it on a thread of its
// own, once per interval, and tells when it answers again; then it ends.
class BridgeWatcher {
public:
    // Whether the application answers; a probe ends early when asked to stop.
    using Probe = std::function<bool(std::stop_token)>;

    BridgeWatcher(std::chrono::milliseconds interval, Probe probe, std::function<void()> back);
    // Ends the watch.
    ~BridgeWatcher();
    BridgeWatcher(const BridgeWatcher&) = delete;
    BridgeWatcher& operator=(const BridgeWatcher&) = delete;

    // Starts watching, unless it watches already.
    void start();
    // Ends the watch at once, also in the middle of a probe.
    void stop();

private:
    void watch(std::stop_token stop);

    const std::chrono::milliseconds interval_;
    const Probe probe_;
    const std::function<void()> back_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    bool watching_ = false;
    std::jthread thread_;
};

} // namespace vellory
