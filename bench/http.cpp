// The MCP server's HTTP layer: parsing requests as they arrive in pieces, and round trips over
// loopback through the main queue with a handler that does nothing.

#include "mcp/server/HTTPListener.h"
#include "mcp/server/HTTPRequestParser.h"
#include "platform/tasks/ManualMainQueue.h"

#include <benchmark/benchmark.h>
#include <poll.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using vellory::HTTPListener;
using vellory::HTTPRequest;
using vellory::HTTPRequestParser;
using vellory::HTTPResponse;

namespace {

HTTPRequestParser connectionParser()
{
    return {HTTPRequestParser::connectionMaxHeaderBytes, HTTPRequestParser::connectionMaxBodyBytes};
}

// A tools/call POST of 600 bytes, head and body, as an MCP client sends it.
std::string post600()
{
    std::string head
        = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:8417\r\nUser-Agent: bench\r\n"
          "Accept: application/json, text/event-stream\r\nContent-Type: application/json\r\n"
          "Authorization: Bearer 0123456789abcdefghijklmnopqrstuvwxyzABCDEFG\r\n"
          "Mcp-Session-Id: 7b0c1d2e-3f40-4152-6374-8596a7b8c9d0\r\nMCP-Protocol-Version: 2025-06-18\r\n";
    std::string body
        = R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"get_section","arguments":{"id":"sec_abcdefgh","text":")";
    const std::string tail = R"("}}})";
    std::string length = "Content-Length: 000\r\n\r\n";
    body.append(600 - head.size() - length.size() - body.size() - tail.size(), 'x');
    body += tail;
    auto digits = std::to_string(body.size());
    length = "Content-Length: " + digits + "\r\n\r\n";
    return head + length + body;
}

void parsePostWhole(benchmark::State& state)
{
    auto wire = post600();
    for (auto _ : state) {
        auto parser = connectionParser();
        parser.append(wire);
        auto request = parser.next();
        benchmark::DoNotOptimize(request);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
    state.SetLabel(std::to_string(wire.size()) + " bytes");
}
BENCHMARK(parsePostWhole);

void parsePostByteByByte(benchmark::State& state)
{
    auto wire = post600();
    for (auto _ : state) {
        auto parser = connectionParser();
        std::optional<HTTPRequest> request;
        for (char byte : wire) {
            parser.append(std::string_view(&byte, 1));
            request = parser.next();
        }
        benchmark::DoNotOptimize(request);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(parsePostByteByByte);

// A chunked body in one-byte chunks, read as a connection reads it (64 KiB at a time); the body
// size is the argument, so the figures show whether the cost stays linear.
void parseChunkedOneByteChunks(benchmark::State& state)
{
    auto bodySize = static_cast<std::size_t>(state.range(0));
    std::string wire = "POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t i = 0; i < bodySize; ++i)
        wire += "1\r\nx\r\n";
    wire += "0\r\n\r\n";
    for (auto _ : state) {
        auto parser = connectionParser();
        std::optional<HTTPRequest> request;
        for (std::size_t at = 0; at < wire.size(); at += 65536) {
            parser.append(std::string_view(wire).substr(at, 65536));
            request = parser.next();
        }
        if (!request || request->body.size() != bodySize)
            state.SkipWithError("body not read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(parseChunkedOneByteChunks)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// A body announced by Content-Length and delivered one byte per read.
void parseLengthBodyOneByteAtATime(benchmark::State& state)
{
    auto bodySize = static_cast<std::size_t>(state.range(0));
    std::string head = "POST /mcp HTTP/1.1\r\nContent-Length: " + std::to_string(bodySize) + "\r\n\r\n";
    for (auto _ : state) {
        auto parser = connectionParser();
        parser.append(head);
        std::optional<HTTPRequest> request;
        for (std::size_t i = 0; i < bodySize; ++i) {
            parser.append("x");
            request = parser.next();
        }
        if (!request || request->body.size() != bodySize)
            state.SkipWithError("body not read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bodySize));
}
BENCHMARK(parseLengthBodyOneByteAtATime)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// Reads exactly `size` bytes or gives up after the deadline.
bool readExactly(asio::ip::tcp::socket& socket, char* into, std::size_t size,
    std::chrono::steady_clock::time_point deadline)
{
    std::size_t have = 0;
    while (have < size) {
        std::error_code error;
        have += socket.read_some(asio::buffer(into + have, size - have), error);
        if (error == asio::error::would_block) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd descriptor {socket.native_handle(), POLLIN, 0};
            ::poll(&descriptor, 1, 100);
        } else if (error) {
            return false;
        }
    }
    return true;
}

// Each iteration sends one request on every keep-alive connection, then reads every answer. The
// main queue is run by a thread of its own, as the application's event loop would.
void loopbackRoundTrips(benchmark::State& state)
{
    auto connections = static_cast<std::size_t>(state.range(0));
    vellory::ManualMainQueue queue;
    std::atomic<std::uint16_t> port = 0;
    std::atomic<bool> pumping = true;
    std::thread pump([&] {
        while (pumping)
            queue.waitAndRunPending(10ms);
    });
    {
        HTTPListener listener(
            queue, 0,
            [](const HTTPRequest&) {
                return HTTPResponse {200, {}, {}};
            },
            [&](const HTTPListener::Event& event) {
                if (event.kind == HTTPListener::Event::Kind::ready)
                    port = event.port;
            });
        listener.start();
        for (int i = 0; i < 500 && port == 0; ++i)
            std::this_thread::sleep_for(10ms);

        asio::io_context io;
        std::vector<asio::ip::tcp::socket> sockets;
        const std::string request = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}";
        const auto answerSize = HTTPResponse {200, {}, {}}.serialized(false).size();
        std::vector<char> answer(answerSize);
        if (port != 0) {
            for (std::size_t i = 0; i < connections; ++i) {
                sockets.emplace_back(io);
                sockets.back().connect({asio::ip::address_v4::loopback(), port});
                sockets.back().set_option(asio::ip::tcp::no_delay(true));
                sockets.back().non_blocking(true);
            }
        } else {
            state.SkipWithError("listener not ready");
        }
        bool failed = port == 0;
        for (auto _ : state) {
            if (failed)
                break;
            for (auto& socket : sockets) {
                socket.non_blocking(false);
                asio::write(socket, asio::buffer(request));
                socket.non_blocking(true);
            }
            auto deadline = std::chrono::steady_clock::now() + 10s;
            for (auto& socket : sockets) {
                if (!readExactly(socket, answer.data(), answerSize, deadline)) {
                    state.SkipWithError("no answer");
                    failed = true;
                    break;
                }
            }
        }
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * connections));
    }
    pumping = false;
    pump.join();
}
BENCHMARK(loopbackRoundTrips)->Arg(1)->Arg(8)->Arg(64)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
