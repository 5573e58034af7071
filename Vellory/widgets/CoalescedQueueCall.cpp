/*
 * Merges repeated requests into one task on the main queue, with a flag shared between task and
 * owner.
 */
#include "widgets/CoalescedQueueCall.h"

#include "platform/tasks/MainQueue.h"

#include <utility>

namespace vellory::app {

CoalescedQueueCall::CoalescedQueueCall(MainQueue& queue, std::function<void()> call)
    : queue_(queue)
    , call_(std::move(call))
{
}

CoalescedQueueCall::~CoalescedQueueCall()
{
    if (waiting_)
        *waiting_ = false;
}

void CoalescedQueueCall::schedule()
{
    if (waiting_ && *waiting_)
        return;
    waiting_ = std::make_shared<bool>(true);
    queue_.post([this, waiting = waiting_] {
        // The flag outlives the owner: once it is false, the task does not touch this or call_.
        if (std::exchange(*waiting, false))
            call_();
    });
}

} // namespace vellory::app
