#pragma once

#include "platform/tasks/MainQueue.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>
#include <variant>

namespace vellory {

// How an asynchronous operation ends when its task was cancelled. It is never turned into an
// error of the operation's own kind: callers tell "cancelled" from "failed" by this type.
class TaskCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The task was cancelled."; }
};

// What a running task hands down to everything it awaits: the main queue it resumes on and the
// token that cancels it.
struct TaskContext {
    MainQueue* queue = nullptr;
    std::stop_token stop;
};

template<class T> class Task;

// How a started task ended: its value, or the failure it ended with (TaskCancelled included).
template<class T> class TaskResult {
public:
    explicit TaskResult(std::variant<T, std::exception_ptr> outcome)
        : outcome_(std::move(outcome))
    {
    }
    bool succeeded() const { return outcome_.index() == 0; }
    // The value, or the failure rethrown.
    T get() &&
    {
        if (auto* error = std::get_if<std::exception_ptr>(&outcome_))
            std::rethrow_exception(*error);
        return std::get<T>(std::move(outcome_));
    }
    std::exception_ptr error() const
    {
        const auto* error = std::get_if<std::exception_ptr>(&outcome_);
        return error ? *error : nullptr;
    }

private:
    std::variant<T, std::exception_ptr> outcome_;
};

template<> class TaskResult<void> {
public:
    explicit TaskResult(std::exception_ptr error)
        : error_(std::move(error))
    {
    }
    bool succeeded() const { return !error_; }
    void get() &&
    {
        if (error_)
            std::rethrow_exception(error_);
    }
    std::exception_ptr error() const { return error_; }

private:
    std::exception_ptr error_;
};

namespace detail {

class TaskPromiseBase {
public:
    const TaskContext& context() const { return context_; }

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template<class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept
        {
            TaskPromiseBase& promise = handle.promise();
            if (promise.continuation_)
                return promise.continuation_;
            // A task started by a TaskGroup: its owner may destroy this frame from the callback,
            // so nothing of the frame is touched once it has been called.
            if (auto finished = std::exchange(promise.onFinish_, nullptr))
                finished();
            return std::noop_coroutine();
        }
        void await_resume() noexcept { }
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept { error_ = std::current_exception(); }

    // Before the task first runs: where it resumes, and what follows when it ends.
    void attach(TaskContext context, std::coroutine_handle<> continuation)
    {
        context_ = std::move(context);
        continuation_ = continuation;
    }
    void attachRoot(TaskContext context, std::function<void()> onFinish)
    {
        context_ = std::move(context);
        onFinish_ = std::move(onFinish);
    }

protected:
    std::exception_ptr error_;

private:
    TaskContext context_;
    std::coroutine_handle<> continuation_;
    std::function<void()> onFinish_;
};

template<class T> class TaskPromise : public TaskPromiseBase {
public:
    Task<T> get_return_object() noexcept;
    template<class Value> void return_value(Value&& value) { value_.emplace(std::forward<Value>(value)); }

    T takeResult()
    {
        if (error_)
            std::rethrow_exception(error_);
        return std::move(*value_);
    }
    TaskResult<T> takeOutcome()
    {
        if (error_)
            return TaskResult<T>(std::variant<T, std::exception_ptr>(std::in_place_index<1>, error_));
        return TaskResult<T>(std::variant<T, std::exception_ptr>(std::in_place_index<0>, std::move(*value_)));
    }

private:
    std::optional<T> value_;
};

template<> class TaskPromise<void> : public TaskPromiseBase {
public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept { }

    void takeResult()
    {
        if (error_)
            std::rethrow_exception(error_);
    }
    TaskResult<void> takeOutcome() { return TaskResult<void>(error_); }
};

} // namespace detail

// An asynchronous operation written as a C++20 coroutine. It starts when it is awaited (or when
// a TaskGroup starts it), runs on the main queue only, and inherits the queue and the cancellation
// token of whatever awaits it. Awaiting yields its value or rethrows its failure; an operation
// whose task is cancelled ends with TaskCancelled. Destroying an unfinished Task destroys the
// coroutine where it stands, and with it everything it awaits, so nothing of it runs afterwards.
//
// A coroutine's frame keeps its parameters, not what a lambda captured: write coroutines as
// functions that take what they use by value.
template<class T = void> class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Task(Handle handle) noexcept
        : handle_(handle)
    {
    }
    Task(Task&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr))
    {
    }
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { destroy(); }

    bool await_ready() const noexcept { return false; }
    template<class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> awaiting) noexcept
    {
        handle_.promise().attach(awaiting.promise().context(), awaiting);
        return handle_;
    }
    T await_resume() { return handle_.promise().takeResult(); }

    // Hands the coroutine over to a new owner (the TaskGroup), which destroys it.
    Handle release() noexcept { return std::exchange(handle_, nullptr); }

private:
    void destroy()
    {
        if (handle_)
            handle_.destroy();
    }

    Handle handle_;
};

template<class T> Task<T> detail::TaskPromise<T>::get_return_object() noexcept
{
    return Task<T>(Task<T>::Handle::from_promise(*this));
}

inline Task<void> detail::TaskPromise<void>::get_return_object() noexcept
{
    return Task<void>(Task<void>::Handle::from_promise(*this));
}

} // namespace vellory
