#pragma once

#include <functional>
#include <memory>

namespace vellory {
class MainQueue;
}

namespace vellory::app {

// A call made once on the main queue's next turn, however often it is asked for before then: the
// CoalescedCall of views whose tests turn the main queue by hand. A call still waiting when its
// owner goes is dropped.
class CoalescedQueueCall {
public:
    CoalescedQueueCall(MainQueue& queue, std::function<void()> call);
    ~CoalescedQueueCall();
    CoalescedQueueCall(const CoalescedQueueCall&) = delete;
    CoalescedQueueCall& operator=(const CoalescedQueueCall&) = delete;

    // Asks for the call; asked again before it runs, it still runs once. Asked while it runs, it
    // runs again on the turn after.
    void schedule();

private:
    MainQueue& queue_;
    std::function<void()> call_;
    // Shared with the task on the queue: true while the call waits, false once it ran or its owner
    // went.
    std::shared_ptr<bool> waiting_;
};

} // namespace vellory::app
