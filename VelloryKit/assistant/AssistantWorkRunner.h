#pragma once

#include "assistant/AssistantNotices.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskGroup.h"

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vellory {

// The runner of the paid work: at most one piece of work per block or section, started at once and
// ended by itself or by the author, its failures told to the application once; and the labels the
// screens show of the work while it runs.
class AssistantWorkRunner {
public:
    // The work runs in the group, which must outlive nothing the work refers to.
    AssistantWorkRunner(const AssistantNotices& notices, TaskGroup& group);

    // Told the message of background work that failed (set by the application).
    void setOnFailure(std::function<void(const std::string&)> onFailure)
    {
        onFailure_ = std::move(onFailure);
    }

    // Starts the work as a task under the block or section identifier, unless work runs there
    // already; a failure other than a cancellation reaches `onFailure` once.
    void start(std::string identifier, std::function<Task<void>()> work);
    // Asks the work under the identifier to stop.
    void cancel(std::string_view identifier);
    // Asks all the work to stop.
    void cancelAll();
    // The work started and not yet ended, by identifier, also while it winds down after a cancel.
    const std::map<std::string, TaskHandle, std::less<>>& tasks() const { return tasks_; }

    // What the screens show of the work on a block or section, by identifier.
    const std::map<std::string, std::string, std::less<>>& running() const { return running_; }
    bool isRunning(std::string_view identifier) const { return running_.contains(identifier); }
    void setRunning(const std::string& identifier, std::string label);
    void removeRunning(std::string_view identifier);

private:
    void ended(const std::string& identifier, std::exception_ptr failure);

    const AssistantNotices& notices_;
    TaskGroup& group_;
    std::function<void(const std::string&)> onFailure_;
    std::map<std::string, TaskHandle, std::less<>> tasks_;
    std::map<std::string, std::string, std::less<>> running_;
};

} // namespace vellory
