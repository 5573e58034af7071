/*
 * Suspends a task until a timer on its queue fires or its stop token is triggered; both report to
 * one shared Resumption, whose outcome decides whether await_resume returns or throws
 * TaskCancelled.
 */
#include "platform/tasks/Delay.h"

namespace vellory {

Delay::~Delay()
{
    // Goes first: destroying the stop callback waits for a call running on another thread, which
    // uses the timer and the resumption.
    onStop_.reset();
    timer_.cancel();
    if (resumption_)
        resumption_->abandon();
}

bool Delay::suspend(const TaskContext& context, std::coroutine_handle<> waiting)
{
    if (context.stop.stop_requested()) {
        cancelledBeforehand_ = true;
        return false;
    }
    resumption_ = std::make_shared<Resumption>(*context.queue, waiting);
    timer_ = context.queue->postAfter(
        duration_, [resumption = resumption_] { resumption->finish(Resumption::Outcome::completed); });
    // Registered last, because the callback runs right here if a stop was requested since the
    // check above, and it needs both members set.
    onStop_.emplace(context.stop, [this] {
        timer_.cancel();
        resumption_->finish(Resumption::Outcome::cancelled);
    });
    return true;
}

void Delay::await_resume() const
{
    if (cancelledBeforehand_ || resumption_->outcome() == Resumption::Outcome::cancelled)
        throw TaskCancelled();
}

} // namespace vellory
