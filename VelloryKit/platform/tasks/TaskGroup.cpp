#include "platform/tasks/TaskGroup.h"

#include <algorithm>

namespace vellory {

TaskGroup::TaskGroup(MainQueue& queue)
    : queue_(queue)
{
}

TaskGroup::~TaskGroup()
{
    // Taken out first, so that a frame's destruction that ends another task finds nothing to free.
    auto running = std::move(state_->running);
    state_.reset();
    for (const auto& task : running)
        task->frame.destroy();
}

void TaskGroup::cancelAll()
{
    // A copy: a cancellation may finish a task, which leaves the list.
    auto running = state_->running;
    for (const auto& task : running)
        task->stop.request_stop();
}

void TaskGroup::release(const std::weak_ptr<State>& weakState, const std::shared_ptr<Running>& running)
{
    auto state = weakState.lock();
    if (!state)
        return;
    auto found = std::find(state->running.begin(), state->running.end(), running);
    if (found == state->running.end())
        return;
    state->running.erase(found);
    running->frame.destroy();
}

void TaskHandle::cancel() const
{
    if (auto running = running_.lock())
        running->stop.request_stop();
}

bool TaskHandle::isRunning() const
{
    auto running = running_.lock();
    return running && !running->finished;
}

} // namespace vellory
