#pragma once

#include "platform/tasks/MainQueue.h"

#include <QObject>

#include <thread>
#include <vector>

namespace vellory::app {

// The main queue on Qt's event loop. A task is one event the loop delivers (a click, a key, a timer,
// a posted task): the end-of-task callbacks run when its delivery returns, so everything one click
// does is one undo step and the next click starts another. Outside any event (start-up, a test's
// own code), they run after a task posted for the purpose. A nested event loop (a modal exec, a
// drag) belongs to the event that started it, which is why the windows queue their store calls
// instead of making them inside one.
//
// Made on the main thread once the application object exists; VelloryApplication tells it where
// events begin and end.
class QtMainQueue final : public MainQueue {
public:
    QtMainQueue();
    QtMainQueue(const QtMainQueue&) = delete;
    QtMainQueue& operator=(const QtMainQueue&) = delete;

    void post(Task task) override;
    DelayedTask postAfter(Clock::duration delay, Task task) override;
    void atEndOfTask(Task callback) override;
    Clock::time_point now() const override;

    // Around each event delivered on the thread that made the queue.
    void eventStarted() { ++depth_; }
    void eventFinished();
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }

private:
    void runEndOfTask();

    QObject context_;
    std::thread::id mainThread_;
    int depth_ = 0;
    std::vector<Task> endOfTask_;
};

} // namespace vellory::app
