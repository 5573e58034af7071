/*
 * Posted tasks become events queued to one context object, so they run on its thread and are
 * dropped if the queue is destroyed first.
 */
#include "core/QtMainQueue.h"

#include <QMetaObject>
#include <QTimer>

#include <memory>

namespace vellory::app {

QtMainQueue::QtMainQueue()
    : mainThread_(std::this_thread::get_id())
{
}

void QtMainQueue::post(Task task)
{
    QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

DelayedTask QtMainQueue::postAfter(Clock::duration delay, Task task)
{
    auto cancelled = std::make_shared<bool>(false);
    // Rounded up, so that the wait is not cut short: 1.2 ms waits 2 ms, and a negative delay waits
    // 0.
    const auto milliseconds
        = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Clock::duration::zero()));
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &context_, [cancelled, task = std::move(task)] {
        if (*cancelled)
            return;
        *cancelled = true;
        task();
    });
    return DelayedTask(cancelled);
}

void QtMainQueue::atEndOfTask(Task callback)
{
    endOfTask_.push_back(std::move(callback));
    // The first callback is enough to post the empty task: its delivery ends at depth 0 and runs
    // the whole list.
    if (depth_ == 0 && endOfTask_.size() == 1)
        post([] {});
}

MainQueue::Clock::time_point QtMainQueue::now() const
{
    return Clock::now();
}

void QtMainQueue::eventFinished()
{
    if (--depth_ == 0)
        runEndOfTask();
}

void QtMainQueue::runEndOfTask()
{
    // Callbacks may ask for more; run until none are left.
    while (!endOfTask_.empty()) {
        // Moved out first, as a callback that adds another would change the vector being walked.
        auto callbacks = std::move(endOfTask_);
        endOfTask_.clear();
        for (auto& callback : callbacks)
            callback();
    }
}

} // namespace vellory::app
