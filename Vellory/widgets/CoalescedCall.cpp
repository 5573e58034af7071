/*
 * Merges repeated requests into one queued call through a single flag, which schedule sets and the
 * queued lambda clears.
 */
#include "widgets/CoalescedCall.h"

namespace vellory::app {

CoalescedCall::CoalescedCall(QObject& context, std::function<void()> call)
    : context_(context)
    , call_(std::move(call))
{
}

void CoalescedCall::schedule()
{
    if (scheduled_)
        return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            if (!scheduled_)
                return;
            // Cleared before the call, so that the call may schedule another.
            scheduled_ = false;
            call_();
        },
        Qt::QueuedConnection);
}

} // namespace vellory::app
