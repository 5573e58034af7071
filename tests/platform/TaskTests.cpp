#include "platform/tasks/Delay.h"
#include "platform/tasks/ManualMainQueue.h"
#include "platform/tasks/TaskGroup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace vellory;
using namespace std::chrono_literals;

namespace {

Task<int> answerAfter(MainQueue::Clock::duration wait, int value, std::string* trace)
{
    *trace += "start,";
    co_await delay(wait);
    *trace += "woke,";
    co_return value;
}

Task<int> sumOfTwo(std::string* trace)
{
    const int first = co_await answerAfter(1s, 20, trace);
    const int second = co_await answerAfter(2s, 22, trace);
    co_return first + second;
}

Task<void> failing()
{
    co_await delay(0s);
    throw std::runtime_error("broken");
}

Task<std::string> recovering()
{
    try {
        co_await failing();
    } catch (const std::runtime_error& error) {
        co_return std::string("caught ") + error.what();
    }
    co_return "not caught";
}

template<class T> std::function<void(TaskResult<T>)> into(std::optional<TaskResult<T>>& result)
{
    return [&result](TaskResult<T> ended) { result.emplace(std::move(ended)); };
}

} // namespace

TEST(Task, runsOnTheMainQueueAndWaitsOnItsClock)
{
    ManualMainQueue queue;
    TaskGroup group(queue);
    std::string trace;
    std::optional<TaskResult<int>> result;
    group.start(sumOfTwo(&trace), into(result));
    EXPECT_EQ(trace, "start,");
    queue.advance(999ms);
    EXPECT_EQ(trace, "start,");
    queue.advance(1ms);
    EXPECT_EQ(trace, "start,woke,start,");
    queue.advance(2s);
    ASSERT_TRUE(result);
    EXPECT_EQ(std::move(*result).get(), 42);
    EXPECT_EQ(group.runningCount(), 0u);
}

TEST(Task, aFailurePassesToWhatAwaitsIt)
{
    ManualMainQueue queue;
    TaskGroup group(queue);
    std::optional<TaskResult<std::string>> recovered;
    group.start(recovering(), into(recovered));
    queue.advance(0s);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(std::move(*recovered).get(), "caught broken");

    std::optional<TaskResult<void>> failed;
    group.start(failing(), into(failed));
    queue.advance(0s);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->succeeded());
    EXPECT_THROW(std::move(*failed).get(), std::runtime_error);
}

TEST(Task, cancellingEndsAWaitAtOnceWithTaskCancelled)
{
    ManualMainQueue queue;
    TaskGroup group(queue);
    std::string trace;
    std::optional<TaskResult<int>> result;
    auto handle = group.start(answerAfter(1h, 1, &trace), into(result));
    EXPECT_TRUE(handle.isRunning());
    handle.cancel();
    EXPECT_FALSE(result);
    queue.runPending();
    ASSERT_TRUE(result);
    EXPECT_THROW(std::move(*result).get(), TaskCancelled);
    EXPECT_EQ(trace, "start,");
    EXPECT_FALSE(handle.isRunning());

    // A task cancelled before it waits never waits.
    std::optional<TaskResult<int>> early;
    auto second = group.start(sumOfTwo(&trace), into(early));
    group.cancelAll();
    queue.runPending();
    ASSERT_TRUE(early);
    EXPECT_THROW(std::move(*early).get(), TaskCancelled);
    second.cancel();
    queue.advance(1h);
}

TEST(Task, destroyingTheGroupLeavesNothingToRun)
{
    ManualMainQueue queue;
    std::string trace;
    bool told = false;
    {
        TaskGroup group(queue);
        group.start(answerAfter(1s, 1, &trace),
            std::function<void(TaskResult<int>)>([&](TaskResult<int>) { told = true; }));
    }
    queue.advance(2s);
    EXPECT_EQ(trace, "start,");
    EXPECT_FALSE(told);
}

TEST(Task, theFinishedCallbackMayDestroyTheGroup)
{
    ManualMainQueue queue;
    std::string trace;
    auto group = std::make_unique<TaskGroup>(queue);
    group->start(answerAfter(1s, 1, &trace),
        std::function<void(TaskResult<int>)>([&](TaskResult<int>) { group.reset(); }));
    queue.advance(1s);
    EXPECT_FALSE(group);
}
