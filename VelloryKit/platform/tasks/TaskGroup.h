#pragma once

#include "platform/tasks/Task.h"

#include <functional>
#include <list>
#include <memory>
#include <stop_token>

namespace vellory {

class TaskHandle;

// Runs tasks on the main queue and owns them while they run: the place where asynchronous work
// starts. Destroying the group destroys every task still running where it stands, so nothing of
// them runs afterwards, not even a cancellation. Main thread only; a group is not destroyed from
// inside one of its own tasks.
class TaskGroup {
public:
    explicit TaskGroup(MainQueue& queue);
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Runs the task at once up to its first suspension. `finished` is told how it ended, on the
    // main queue, unless the group is destroyed first; the task's frame is freed right after.
    template<class T> TaskHandle start(Task<T> task, std::function<void(TaskResult<T>)> finished = {});

    // Cancels every running task; each ends as its operations answer the cancellation.
    void cancelAll();
    std::size_t runningCount() const { return state_->running.size(); }

    MainQueue& queue() const { return queue_; }

private:
    friend class TaskHandle;
    struct Running {
        std::coroutine_handle<> frame;
        std::stop_source stop;
        bool finished = false;
    };
    struct State {
        std::list<std::shared_ptr<Running>> running;
    };

    static void release(const std::weak_ptr<State>& state, const std::shared_ptr<Running>& running);

    MainQueue& queue_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A started task as its starter sees it: cancellable, and asked whether it still runs. Outlives the
// task and the group harmlessly.
class TaskHandle {
public:
    TaskHandle() = default;

    void cancel() const;
    bool isRunning() const;

private:
    friend class TaskGroup;
    explicit TaskHandle(std::weak_ptr<TaskGroup::Running> running)
        : running_(std::move(running))
    {
    }

    std::weak_ptr<TaskGroup::Running> running_;
};

template<class T> TaskHandle TaskGroup::start(Task<T> task, std::function<void(TaskResult<T>)> finished)
{
    auto frame = task.release();
    auto running = std::make_shared<Running>();
    running->frame = frame;
    state_->running.push_back(running);
    frame.promise().attachRoot(TaskContext {&queue_, running->stop.get_token()},
        [state = std::weak_ptr<State>(state_), running, frame, finished = std::move(finished)] {
            running->finished = true;
            if (finished)
                finished(frame.promise().takeOutcome());
            release(state, running);
        });
    TaskHandle handle(running);
    frame.resume();
    return handle;
}

} // namespace vellory
