/*
 * Drives the queue by hand: runPending runs what was posted, advance moves a fake clock for
 * delayed tasks, and runUntil waits for another thread. In most tests the tasks append to a
 * string, so one comparison shows which ran and in what order.
 */
#include "platform/tasks/ManualMainQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace std::chrono_literals;
using vellory::ManualMainQueue;

TEST(ManualMainQueue, runsPostedTasksInOrderIncludingThoseTheyPost)
{
    ManualMainQueue queue;
    std::string trace;
    queue.post([&] {
        trace += "a";
        queue.post([&] { trace += "c"; });
    });
    queue.post([&] { trace += "b"; });
    // The count includes the task posted during the run, which joins behind "b".
    EXPECT_EQ(queue.runPending(), 3u);
    EXPECT_EQ(trace, "abc");
}

TEST(ManualMainQueue, delayedTasksRunWhenTheFakeClockPassesThemUnlessCancelled)
{
    ManualMainQueue queue;
    std::string trace;
    queue.postAfter(750ms, [&] { trace += "late"; });
    auto cancelled = queue.postAfter(100ms, [&] { trace += "never"; });
    queue.postAfter(10ms, [&] { trace += "early,"; });
    cancelled.cancel();

    queue.advance(749ms);
    EXPECT_EQ(trace, "early,");
    // This reaches 750 ms exactly, and a task due at that moment runs.
    queue.advance(1ms);
    EXPECT_EQ(trace, "early,late");
}

// A task posted and cancelled again and again (a save put off by every keystroke) does not pile
// up: cancelled tasks, and what they hold, are let go, and the live ones still run in time order.
TEST(ManualMainQueue, cancelledDelayedTasksAreLetGoBeforeTheyPileUp)
{
    ManualMainQueue queue;
    std::string trace;
    queue.postAfter(2s, [&] { trace += "last"; });
    const auto held = std::make_shared<int>(0);
    vellory::DelayedTask putOff;
    for (int i = 0; i < 10'000; ++i) {
        // In the first round putOff is still empty, and cancelling it must do no harm.
        putOff.cancel();
        putOff = queue.postAfter(1s, [&trace, held] { trace += "saved,"; });
    }
    // Each callback still stored holds a copy, so the use count shows how many remain; the bound
    // leaves room for clearing them in batches.
    EXPECT_LT(held.use_count(), 100) << "cancelled tasks are still held";
    queue.postAfter(10ms, [&] { trace += "first,"; });

    queue.advance(2s);
    EXPECT_EQ(trace, "first,saved,last");
}

TEST(ManualMainQueue, endOfTaskCallbacksRunBeforeTheNextTask)
{
    ManualMainQueue queue;
    std::string trace;
    queue.post([&] {
        queue.atEndOfTask([&] { trace += "|"; });
        trace += "1";
    });
    queue.post([&] { trace += "2"; });
    queue.runPending();
    EXPECT_EQ(trace, "1|2");
}

TEST(ManualMainQueue, runUntilWaitsForTasksPostedFromOtherThreads)
{
    ManualMainQueue queue;
    bool done = false;
    std::thread worker([&] {
        std::this_thread::sleep_for(5ms);
        queue.post([&] { done = true; });
    });
    EXPECT_TRUE(queue.runUntil([&] { return done; }, 5s));
    // The worker uses the queue, so it must end before the queue is destroyed.
    worker.join();
}
