#pragma once

#include "platform/tasks/MainQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace vellory {

// A main queue driven by hand, with a fake clock: tests and command-line tools run tasks
// explicitly, and delayed tasks run only when the clock is advanced past them.
class ManualMainQueue final : public MainQueue {
public:
    void post(Task task) override;
    DelayedTask postAfter(Clock::duration delay, Task task) override;
    void atEndOfTask(Task callback) override;
    Clock::time_point now() const override;

    // Runs every task that is ready now, including tasks those tasks post; returns how many ran.
    std::size_t runPending();

    // Moves the fake clock forward, running each delayed task when its time comes, in time order.
    void advance(Clock::duration by);

    // For tests with real threads: runs tasks as they arrive until the predicate holds (checked
    // after each task) or the real-time limit passes; returns the predicate's last answer.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

    // Runs tasks as they arrive until at least one ran or the real-time limit passed.
    bool waitAndRunPending(std::chrono::milliseconds limit);

private:
    struct Timed {
        Clock::time_point due;
        std::uint64_t order;
        Task task;
        std::shared_ptr<bool> cancelled;
    };

    void runOne(Task& task);

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Task> ready_;
    std::vector<Timed> timed_;
    std::vector<Task> endOfTask_;
    Clock::time_point now_ {};
    std::uint64_t nextOrder_ = 0;
};

} // namespace vellory
