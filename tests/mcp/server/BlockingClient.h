#pragma once

// An HTTP client with a blocking socket, for threads other than the main thread (load tests and
// benchmarks): one request at a time on one keep-alive connection.

#include <algorithm>
#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/write.hpp>
#include <string>
#include <string_view>

namespace vellory::testing {

class BlockingClient {
public:
    explicit BlockingClient(std::uint16_t port)
        : socket_(io_)
    {
        socket_.connect({asio::ip::address_v4::loopback(), port});
        socket_.set_option(asio::ip::tcp::no_delay(true));
    }

    // The whole response, head and body.
    std::string exchange(std::string_view request)
    {
        asio::write(socket_, asio::buffer(request));
        std::size_t headEnd = asio::read_until(socket_, asio::dynamic_buffer(buffer_), "\r\n\r\n");
        // Servers differ in the letter case of field names.
        std::string head = buffer_.substr(0, headEnd);
        std::transform(head.begin(), head.end(), head.begin(), [](char c) { return std::tolower(c); });
        std::size_t length = 0;
        if (auto field = head.find("content-length: "); field != std::string::npos)
            length = std::stoul(head.substr(field + 16));
        if (buffer_.size() < headEnd + length)
            asio::read(socket_, asio::dynamic_buffer(buffer_),
                asio::transfer_exactly(headEnd + length - buffer_.size()));
        std::string response = buffer_.substr(0, headEnd + length);
        buffer_.erase(0, headEnd + length);
        return response;
    }

private:
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    std::string buffer_;
};

} // namespace vellory::testing
