#include "assistant/AssistantWorkRunner.h"

#include <utility>

namespace vellory {

AssistantWorkRunner::AssistantWorkRunner(const AssistantNotices& notices, TaskGroup& group)
    : notices_(notices)
    , group_(group)
{
}

void AssistantWorkRunner::start(std::string identifier, std::function<Task<void>()> work)
{
    if (tasks_.contains(identifier))
        return;
    // In the map before the task starts: a task may end before `start` returns, and its completion
    // then finds the entry it removes.
    tasks_.emplace(identifier, TaskHandle());
    // The group never calls the completion once the service has gone, so it needs no hold on it.
    auto handle = group_.start(work(),
        std::function<void(TaskResult<void>)>(
            [this, identifier](TaskResult<void> result) { ended(identifier, result.error()); }));
    if (auto found = tasks_.find(identifier); found != tasks_.end())
        found->second = std::move(handle);
}

void AssistantWorkRunner::ended(const std::string& identifier, std::exception_ptr failure)
{
    if (failure && onFailure_) {
        try {
            std::rethrow_exception(failure);
        } catch (const TaskCancelled&) {
        } catch (const std::exception& error) {
            onFailure_(error.what());
        }
    }
    tasks_.erase(identifier);
}

void AssistantWorkRunner::cancel(std::string_view identifier)
{
    if (auto found = tasks_.find(identifier); found != tasks_.end())
        found->second.cancel();
}

void AssistantWorkRunner::cancelAll()
{
    // A copy: a cancellation may end a task, which leaves the map.
    const auto work = tasks_;
    for (const auto& [identifier, task] : work)
        task.cancel();
}

void AssistantWorkRunner::setRunning(const std::string& identifier, std::string label)
{
    if (auto found = running_.find(identifier); found != running_.end() && found->second == label)
        return;
    running_[identifier] = std::move(label);
    notices_.notify(AssistantProperty::running);
}

void AssistantWorkRunner::removeRunning(std::string_view identifier)
{
    if (auto found = running_.find(identifier); found != running_.end()) {
        running_.erase(found);
        notices_.notify(AssistantProperty::running);
    }
}

} // namespace vellory
