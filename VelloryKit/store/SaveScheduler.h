#pragma once

#include "platform/tasks/MainQueue.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vellory {

// When changed projects are saved: a change restarts a quiet-time wait, after which every dirty
// project is saved; once the oldest unsaved change is older than the latency limit, the next
// change saves at once, so a steady stream of changes cannot hold saving off. Times come from the
// main queue's monotonic clock. Main thread only.
class SaveScheduler {
public:
    using Duration = MainQueue::Clock::duration;

    static constexpr Duration defaultSaveDelay = std::chrono::milliseconds(750);
    static constexpr Duration defaultMaxSaveLatency = std::chrono::seconds(5);

    // `save` runs when the wait ends or the latency limit is passed.
    SaveScheduler(MainQueue& queue, std::function<void()> save);
    SaveScheduler(const SaveScheduler&) = delete;
    SaveScheduler& operator=(const SaveScheduler&) = delete;
    ~SaveScheduler();

    Duration saveDelay() const { return saveDelay_; }
    // The delay at the moment of scheduling is the one that counts for that wait.
    void setSaveDelay(Duration delay) { saveDelay_ = delay; }
    Duration maxSaveLatency() const { return maxSaveLatency_; }
    void setMaxSaveLatency(Duration latency) { maxSaveLatency_ = latency; }

    // Marks the project dirty, then saves at once or (re)starts the wait.
    void schedule(const std::string& projectID);
    // Marks a project dirty again after its write failed, without starting a wait: nothing
    // retries a failed write by itself.
    void markUnsaved(const std::string& projectID);
    void forget(const std::string& projectID) { dirty_.erase(projectID); }
    // The dirty projects in ascending ID order, and none dirty afterwards.
    std::vector<std::string> takeDirty();
    void cancelWait();

    const std::set<std::string>& dirty() const { return dirty_; }

private:
    MainQueue& queue_;
    std::function<void()> save_;
    std::set<std::string> dirty_;
    std::optional<MainQueue::Clock::time_point> dirtySince_;
    DelayedTask wait_;
    Duration saveDelay_ = defaultSaveDelay;
    Duration maxSaveLatency_ = defaultMaxSaveLatency;
    // A wait that ends after this object is gone finds it expired and does nothing.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace vellory
