#pragma once

#include "platform/tasks/MainQueue.h"

#include <atomic>
#include <coroutine>
#include <memory>

namespace vellory {

// The one way back into a coroutine that waits for a timer or a transfer: whichever comes first of
// the operation's end and its cancellation resumes the coroutine, once, on the main queue. Once the
// waiting frame is gone (its task destroyed), nothing resumes it.
class Resumption : public std::enable_shared_from_this<Resumption> {
public:
    enum class Outcome { pending, completed, cancelled };

    Resumption(MainQueue& queue, std::coroutine_handle<> waiting)
        : queue_(queue)
        , waiting_(waiting)
    {
    }

    // Any thread. Only the first call counts; returns whether this one did.
    bool finish(Outcome outcome)
    {
        auto expected = Outcome::pending;
        if (!outcome_.compare_exchange_strong(expected, outcome))
            return false;
        if (!abandoned_)
            queue_.post([self = shared_from_this()] {
                if (!self->abandoned_)
                    self->waiting_.resume();
            });
        return true;
    }

    // Main thread, from the waiting frame's destruction.
    void abandon() { abandoned_ = true; }

    Outcome outcome() const { return outcome_; }

private:
    MainQueue& queue_;
    std::coroutine_handle<> waiting_;
    std::atomic<Outcome> outcome_ {Outcome::pending};
    std::atomic<bool> abandoned_ {false};
};

} // namespace vellory
