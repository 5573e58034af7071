#pragma once

// A raw HTTP client for tests on the thread that is also the main thread: while it waits for
// bytes it keeps running the main queue, so the server's requests get handled.

#include "platform/tasks/ManualMainQueue.h"

#include <poll.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <charconv>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory::testing {

struct Response {
    int status = 0;
    std::string head;
    std::string body;
};

// The complete responses at the front of the bytes received, interim 100 Continue included.
inline std::vector<Response> completeResponses(std::string_view bytes)
{
    std::vector<Response> responses;
    for (;;) {
        auto headEnd = bytes.find("\r\n\r\n");
        if (headEnd == std::string_view::npos || bytes.size() < 12)
            return responses;
        Response response;
        response.head = bytes.substr(0, headEnd);
        std::from_chars(bytes.data() + 9, bytes.data() + 12, response.status);
        std::size_t length = 0;
        auto field = response.head.find("Content-Length: ");
        if (field != std::string::npos)
            std::from_chars(
                response.head.data() + field + 16, response.head.data() + response.head.size(), length);
        if (bytes.size() < headEnd + 4 + length)
            return responses;
        response.body = bytes.substr(headEnd + 4, length);
        responses.push_back(std::move(response));
        bytes.remove_prefix(headEnd + 4 + length);
    }
}

class LoopbackClient {
public:
    explicit LoopbackClient(std::uint16_t port)
        : socket_(io_)
    {
        socket_.connect({asio::ip::address_v4::loopback(), port});
        socket_.non_blocking(true);
    }

    void send(std::string_view bytes)
    {
        socket_.non_blocking(false);
        asio::write(socket_, asio::buffer(bytes));
        socket_.non_blocking(true);
    }
    void finishSending() { socket_.shutdown(asio::socket_base::shutdown_send); }

    // Reads until the predicate holds on what was received, the peer closes, or the limit passes.
    bool receiveUntil(ManualMainQueue& queue, const std::function<bool(const std::string&)>& done,
        std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done(received_) && !peerClosed_ && std::chrono::steady_clock::now() < deadline) {
            queue.runPending();
            pollfd descriptor {socket_.native_handle(), POLLIN, 0};
            ::poll(&descriptor, 1, 2);
            readAvailable();
        }
        return done(received_);
    }
    bool receiveResponses(ManualMainQueue& queue, std::size_t count)
    {
        return receiveUntil(
            queue, [count](const std::string& bytes) { return completeResponses(bytes).size() >= count; });
    }
    bool waitForClose(ManualMainQueue& queue, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        receiveUntil(
            queue, [](const std::string&) { return false; }, limit);
        return peerClosed_;
    }

    // Sends one request and waits for its whole response; the bytes as received (empty when none
    // came in time). What was received before is forgotten.
    std::string exchange(ManualMainQueue& queue, std::string_view request)
    {
        received_.clear();
        send(request);
        receiveResponses(queue, 1);
        return received_;
    }

    const std::string& received() const { return received_; }
    bool peerClosed() const { return peerClosed_; }

private:
    void readAvailable()
    {
        char buffer[65536];
        for (;;) {
            std::error_code error;
            auto count = socket_.read_some(asio::buffer(buffer), error);
            received_.append(buffer, count);
            if (error == asio::error::would_block)
                return;
            if (error) {
                peerClosed_ = true; // end of input or reset
                return;
            }
        }
    }

    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    std::string received_;
    bool peerClosed_ = false;
};

} // namespace vellory::testing
