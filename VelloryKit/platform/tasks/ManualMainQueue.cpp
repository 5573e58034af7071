/*
 * Runs queued tasks only when its owner asks, under a clock that moves only through advance.
 * Posted tasks wait in arrival order, delayed ones until the clock reaches them, and each task is
 * followed by its end-of-task callbacks. One mutex guards the lists and the clock, and is released
 * before a task or callback runs, so that these can post more.
 */
#include "platform/tasks/ManualMainQueue.h"

#include <algorithm>

namespace vellory {

void ManualMainQueue::post(Task task)
{
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(task));
    }
    arrived_.notify_all();
}

DelayedTask ManualMainQueue::postAfter(Clock::duration delay, Task task)
{
    auto cancelled = std::make_shared<bool>(false);
    std::lock_guard lock(mutex_);
    // Cancelled tasks are let go before the list grows: a task put off again and again (a save
    // after every keystroke) would otherwise pile up until the clock moves, and moving the list
    // to make room would stall whoever posts.
    if (timed_.size() == timed_.capacity())
        std::erase_if(timed_, [](const Timed& timed) { return *timed.cancelled; });
    // A negative delay counts as zero, so nothing falls due in the past. The running number keeps
    // tasks due at the same moment in the order they were posted.
    timed_.push_back(
        {now_ + std::max(delay, Clock::duration::zero()), nextOrder_++, std::move(task), cancelled});
    return DelayedTask(cancelled);
}

void ManualMainQueue::atEndOfTask(Task callback)
{
    std::lock_guard lock(mutex_);
    endOfTask_.push_back(std::move(callback));
}

MainQueue::Clock::time_point ManualMainQueue::now() const
{
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualMainQueue::runOne(Task& task)
{
    task();
    // End-of-task callbacks may themselves ask for more; run until none are left.
    for (;;) {
        std::vector<Task> callbacks;
        {
            std::lock_guard lock(mutex_);
            // The swap leaves an empty list behind, so callbacks added during this round are run
            // in the next one instead of changing the vector being walked.
            callbacks.swap(endOfTask_);
        }
        if (callbacks.empty())
            break;
        for (auto& callback : callbacks)
            callback();
    }
}

std::size_t ManualMainQueue::runPending()
{
    std::size_t count = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (ready_.empty())
                return count;
            task = std::move(ready_.front());
            ready_.pop_front();
        }
        runOne(task);
        ++count;
    }
}

// From 0 with tasks due at 2 s and 5 s, advancing by 3 s runs the first with now() at 2 s, then
// sets the clock to 3 s and leaves the second waiting.
void ManualMainQueue::advance(Clock::duration by)
{
    Clock::time_point target;
    {
        std::lock_guard lock(mutex_);
        target = now_ + by;
    }
    runPending();
    for (;;) {
        Timed next;
        {
            std::lock_guard lock(mutex_);
            auto due = std::min_element(timed_.begin(), timed_.end(), [](const Timed& a, const Timed& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (due == timed_.end() || due->due > target) {
                now_ = target;
                break;
            }
            next = std::move(*due);
            timed_.erase(due);
            now_ = std::max(now_, next.due);
        }
        // The flag is read only now, so a task can still be cancelled by one that ran earlier in
        // the same advance. Setting it before the run makes isScheduled false inside the task
        // itself.
        if (!*next.cancelled) {
            *next.cancelled = true;
            runOne(next.task);
        }
        // Whatever the delayed task posted runs at this moment of the clock, before the next
        // delayed task.
        runPending();
    }
    runPending();
}

bool ManualMainQueue::waitAndRunPending(std::chrono::milliseconds limit)
{
    {
        // The inner scope gives the lock back before runPending takes it again; the mutex is not
        // recursive.
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, limit, [this] { return !ready_.empty(); }))
            return false;
    }
    return runPending() > 0;
}

bool ManualMainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    // The limit is measured on the real clock, since the fake one stands still while other threads
    // work.
    auto deadline = std::chrono::steady_clock::now() + limit;
    runPending();
    while (!done()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a millisecond left is cut to zero and ends the wait, with the predicate asked
        // one last time.
        if (left <= std::chrono::milliseconds::zero())
            return done();
        waitAndRunPending(left);
    }
    return true;
}

} // namespace vellory
