#pragma once

#include "assistant/AssistantError.h"
#include "platform/tasks/Delay.h"
#include "platform/http/HTTPFailure.h"
#include "platform/http/HTTPTransport.h"
#include "platform/tasks/ManualMainQueue.h"
#include "platform/tasks/TaskGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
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

// A transport that answers from a script and records what it was asked: each reply at once, or
// after a wait on the main queue's (fake) clock.
class ScriptedTransport final : public HTTPTransport {
public:
    using Outcome = std::variant<HTTPClientResponse, HTTPFailure>;
    struct Reply {
        template<class Value>
        Reply(Value value, MainQueue::Clock::duration after = {})
            : outcome(std::move(value))
            , after(after)
        {
        }
        Outcome outcome;
        MainQueue::Clock::duration after;
    };

    static HTTPClientResponse answer(
        int status, std::string body = {}, std::vector<std::pair<std::string, std::string>> headers = {})
    {
        return HTTPClientResponse {.status = status, .headers = std::move(headers), .body = std::move(body)};
    }

    // Replies for requests whose URL ends with the path, used in order; the last one repeats.
    void route(const std::string& pathEnd, std::vector<Reply> replies)
    {
        routes_[pathEnd].assign(replies.begin(), replies.end());
    }
    // Replies for every other request.
    void script(std::vector<Reply> replies) { route("", std::move(replies)); }

    Task<HTTPClientResponse> send(HTTPClientRequest request) override
    {
        requests.push_back(request);
        auto* replies = &routes_[""];
        for (auto& [pathEnd, routed] : routes_) {
            if (!pathEnd.empty() && request.url.ends_with(pathEnd))
                replies = &routed;
        }
        if (replies->empty())
            throw std::logic_error("The scripted transport has no answer for " + request.url);
        Reply reply = replies->front();
        if (replies->size() > 1)
            replies->pop_front();
        return answerWith(std::move(reply));
    }

    // The requests sent to URLs ending with the path.
    std::size_t sentTo(const std::string& pathEnd) const
    {
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
            [&](const HTTPClientRequest& request) { return request.url.ends_with(pathEnd); }));
    }

    std::vector<HTTPClientRequest> requests;

private:
    static Task<HTTPClientResponse> answerWith(Reply reply)
    {
        if (reply.after > MainQueue::Clock::duration::zero())
            co_await delay(reply.after);
        if (auto* failure = std::get_if<HTTPFailure>(&reply.outcome))
            throw *failure;
        co_return std::get<HTTPClientResponse>(std::move(reply.outcome));
    }

    std::map<std::string, std::deque<Reply>> routes_;
};

} // namespace vellory::testing
