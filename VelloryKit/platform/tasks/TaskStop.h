#pragma once

#include "platform/tasks/Task.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

// Reading a task's cancellation from inside it, and giving part of its work a cancellation of its own.
namespace vellory {

namespace detail {

class CurrentStopToken {
public:
    bool await_ready() const noexcept { return false; }
    // Never suspends: it only reads the context the awaiting task runs with.
    template<class Promise> bool await_suspend(std::coroutine_handle<Promise> awaiting) noexcept
    {
        token_ = awaiting.promise().context().stop;
        return false;
    }
    std::stop_token await_resume() const noexcept { return token_; }

private:
    std::stop_token token_;
};

template<class T> class StopSourceAwaiter {
public:
    StopSourceAwaiter(Task<T> task, std::stop_source source)
        : handle_(task.release())
        , source_(std::move(source))
    {
    }
    StopSourceAwaiter(StopSourceAwaiter&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr))
        , source_(std::move(other.source_))
    {
    }
    StopSourceAwaiter(const StopSourceAwaiter&) = delete;
    StopSourceAwaiter& operator=(const StopSourceAwaiter&) = delete;
    StopSourceAwaiter& operator=(StopSourceAwaiter&&) = delete;
    ~StopSourceAwaiter()
    {
        parentLink_.reset();
        if (handle_)
            handle_.destroy();
    }

    bool await_ready() const noexcept { return false; }
    template<class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> awaiting) noexcept
    {
        const TaskContext& parent = awaiting.promise().context();
        parentLink_.emplace(
            parent.stop, std::function<void()>([source = source_]() mutable { source.request_stop(); }));
        handle_.promise().attach(TaskContext {parent.queue, source_.get_token()}, awaiting);
        return handle_;
    }
    T await_resume() { return handle_.promise().takeResult(); }

private:
    typename Task<T>::Handle handle_;
    std::stop_source source_;
    std::optional<std::stop_callback<std::function<void()>>> parentLink_;
};

} // namespace detail

// `co_await currentStopToken()` inside a Task: the token that cancels the task, to look at between
// steps that do not look at it themselves.
inline detail::CurrentStopToken currentStopToken()
{
    return {};
}

// `co_await withStopSource(task, source)`: runs the task cancelled by the source, which its holder
// can stop on its own, and by the awaiting task's cancellation as well.
template<class T> detail::StopSourceAwaiter<T> withStopSource(Task<T> task, std::stop_source source)
{
    return detail::StopSourceAwaiter<T>(std::move(task), std::move(source));
}

} // namespace vellory
