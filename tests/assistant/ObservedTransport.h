#pragma once

#include "platform/http/HTTPTransport.h"

#include <atomic>
#include <memory>

namespace vellory::testing {

// Passes requests on and counts the exchanges that have ended, so a test on the fake clock knows
// when the client has moved on (into a wait between attempts, say).
class ObservedTransport final : public HTTPTransport {
public:
    explicit ObservedTransport(std::shared_ptr<HTTPTransport> inner)
        : inner_(std::move(inner))
    {
    }

    Task<HTTPClientResponse> send(HTTPClientRequest request) override
    {
        return observe(inner_, std::move(request), ended_);
    }

    int ended() const { return *ended_; }

private:
    static Task<HTTPClientResponse> observe(std::shared_ptr<HTTPTransport> inner, HTTPClientRequest request,
        std::shared_ptr<std::atomic<int>> ended)
    {
        try {
            auto response = co_await inner->send(std::move(request));
            ++*ended;
            co_return response;
        } catch (...) {
            ++*ended;
            throw;
        }
    }

    std::shared_ptr<HTTPTransport> inner_;
    std::shared_ptr<std::atomic<int>> ended_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace vellory::testing
