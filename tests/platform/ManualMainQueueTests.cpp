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
    queue.advance(1ms);
    EXPECT_EQ(trace, "early,late");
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
    worker.join();
}
