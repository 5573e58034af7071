#pragma once

#include "platform/tasks/Resumption.h"
#include "platform/tasks/Task.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vellory {

// `co_await delay(2s)` inside a Task: resumes once the main queue's clock has moved on by the
// duration, or ends with TaskCancelled as soon as the task is cancelled.
class Delay {
public:
    explicit Delay(MainQueue::Clock::duration duration)
        : duration_(duration)
    {
    }
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;
    ~Delay();

    bool await_ready() const noexcept { return false; }
    template<class Promise> bool await_suspend(std::coroutine_handle<Promise> waiting)
    {
        return suspend(waiting.promise().context(), waiting);
    }
    void await_resume() const;

private:
    bool suspend(const TaskContext& context, std::coroutine_handle<> waiting);

    MainQueue::Clock::duration duration_;
    std::shared_ptr<Resumption> resumption_;
    DelayedTask timer_;
    std::optional<std::stop_callback<std::function<void()>>> onStop_;
    bool cancelledBeforehand_ = false;
};

inline Delay delay(MainQueue::Clock::duration duration)
{
    return Delay(duration);
}

} // namespace vellory
