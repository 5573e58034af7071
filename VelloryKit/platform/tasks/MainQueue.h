#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace vellory {

// A task scheduled for later on the main queue; cancelling keeps it from running. Dropping the
// handle does not cancel it. Cancelling after it ran does nothing.
class DelayedTask {
public:
    DelayedTask() = default;
    explicit DelayedTask(std::shared_ptr<bool> cancelled)
        : cancelled_(std::move(cancelled))
    {
    }

    void cancel()
    {
        if (cancelled_)
            *cancelled_ = true;
    }
    bool isScheduled() const { return cancelled_ && !*cancelled_; }

private:
    std::shared_ptr<bool> cancelled_;
};

// The main thread's queue: the store, the tools, the router and the views live on it.
// The application runs it on Qt's event loop; tests and tools use ManualMainQueue.
class MainQueue {
public:
    using Task = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    virtual ~MainQueue() = default;

    // Runs the task on the main thread after the current one. Safe to call from any thread.
    virtual void post(Task task) = 0;

    // Runs the task on the main thread once the delay has passed, unless cancelled first.
    // Main thread only.
    virtual DelayedTask postAfter(Clock::duration delay, Task task) = 0;

    // Runs the callback when the task now running on the main thread ends, before the next one
    // starts: undo grouping closes its group there. Main thread only.
    virtual void atEndOfTask(Task callback) = 0;

    // The queue's clock: steady time, faked by the manual queue.
    virtual Clock::time_point now() const = 0;
};

} // namespace vellory
