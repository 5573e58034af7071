#pragma once

#include "assistant/AssistantError.h"
#include "platform/HTTPFailure.h"
#include "platform/HTTPTransport.h"
#include "platform/ManualMainQueue.h"
#include "platform/TaskGroup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace vellory::testing {

// Runs a task on the queue until it ends (transfers on other threads included), at most `limit` in
// real time; the fake clock moves only when a test advances it.
template<class T>
TaskResult<T> runToEnd(
    ManualMainQueue& queue, Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    TaskGroup group(queue);
    std::optional<TaskResult<T>> result;
    group.start(std::move(task),
        std::function<void(TaskResult<T>)>([&](TaskResult<T> ended) { result.emplace(std::move(ended)); }));
    queue.runUntil([&] { return result.has_value(); }, limit);
    if (!result)
        throw std::runtime_error("The task did not end in time.");
    return std::move(*result);
}

// The AssistantError a task ended with; fails the test when it ended otherwise.
template<class T> std::optional<AssistantError> assistantErrorOf(TaskResult<T> result)
{
    try {
        std::move(result).get();
    } catch (const AssistantError& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "ended with another failure: " << other.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "succeeded";
    return std::nullopt;
}

template<class T> bool endedCancelled(TaskResult<T> result)
{
    try {
        std::move(result).get();
    } catch (const TaskCancelled&) {
        return true;
    } catch (...) {
    }
    return false;
}

// A transport that answers from a script at once and records what it was asked.
class ScriptedTransport final : public HTTPTransport {
public:
    using Outcome = std::variant<HTTPClientResponse, HTTPFailure>;

    static HTTPClientResponse answer(
        int status, std::string body = {}, std::vector<std::pair<std::string, std::string>> headers = {})
    {
        return HTTPClientResponse {.status = status, .headers = std::move(headers), .body = std::move(body)};
    }

    // Used in order; the last one repeats.
    void script(std::vector<Outcome> outcomes) { outcomes_.assign(outcomes.begin(), outcomes.end()); }

    Task<HTTPClientResponse> send(HTTPClientRequest request) override
    {
        requests.push_back(request);
        if (outcomes_.empty())
            throw std::logic_error("The scripted transport has no answer.");
        Outcome outcome = outcomes_.front();
        if (outcomes_.size() > 1)
            outcomes_.pop_front();
        return answerWith(std::move(outcome));
    }

    std::vector<HTTPClientRequest> requests;

private:
    static Task<HTTPClientResponse> answerWith(Outcome outcome)
    {
        if (auto* failure = std::get_if<HTTPFailure>(&outcome))
            throw *failure;
        co_return std::get<HTTPClientResponse>(std::move(outcome));
    }

    std::deque<Outcome> outcomes_;
};

} // namespace vellory::testing
