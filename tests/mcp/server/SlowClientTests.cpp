// Clients that hold connections without using them, over real sockets on 127.0.0.1: a server
// whose every slot is taken by silent or trickling connections still serves a new client at once,
// and lets everything go once they end.

#include "mcp/server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <filesystem>
#include <thread>

using namespace std::chrono_literals;
using namespace vellory;
using namespace vellory::testing;

namespace {

// The process's open sockets: the server's and the test's own, as the kernel counts them.
int openSockets()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with("socket:"))
            ++count;
    }
    return count;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(SlowClients, idleAndTricklingConnectionsNeitherLockANewClientOutNorStay)
{
    RunningServer running;
    const int before = openSockets();

    asio::io_context io;
    std::vector<asio::ip::tcp::socket> idle;
    for (int i = 0; i < 64; ++i) {
        idle.emplace_back(io);
        idle.back().connect({asio::ip::address_v4::loopback(), running.port});
    }

    // A hundred more send the head of a request a byte a second, never finishing it.
    std::atomic<bool> attacking = true;
    std::atomic<int> opened = 0;
    std::thread slowloris([&] {
        asio::io_context own;
        std::vector<asio::ip::tcp::socket> sockets;
        for (int i = 0; i < 100; ++i) {
            sockets.emplace_back(own);
            std::error_code error;
            sockets.back().connect({asio::ip::address_v4::loopback(), running.port}, error);
            ++opened;
        }
        const std::string head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: ";
        for (std::size_t sent = 0; attacking; ++sent) {
            for (auto& socket : sockets) {
                std::error_code error;
                char byte = sent < head.size() ? head[sent] : 'a';
                socket.non_blocking(true, error);
                socket.write_some(asio::buffer(&byte, 1), error);
            }
            for (int i = 0; i < 100 && attacking; ++i)
                std::this_thread::sleep_for(10ms);
        }
    });
    while (opened < 100)
        std::this_thread::sleep_for(1ms);
    // Let the trickle go on for a while, so every slot is taken by now.
    running.queue.runUntil([] { return false; }, 1500ms);

    LoopbackClient client(running.port);
    auto start = std::chrono::steady_clock::now();
    std::string opening = client.exchange(running.queue,
        running.post(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
                     R"("capabilities":{},"clientInfo":{"name":"newcomer","version":"1"}}})"));
    const double initializeTime = millisecondsSince(start);
    ASSERT_TRUE(opening.starts_with("HTTP/1.1 200 OK")) << opening;
    auto at = opening.find("Mcp-Session-Id: ");
    ASSERT_NE(at, std::string::npos);
    start = std::chrono::steady_clock::now();
    std::string called = client.exchange(running.queue,
        running.post(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"list_projects"}})",
            "Mcp-Session-Id: " + opening.substr(at + 16, 36) + "\r\nMCP-Protocol-Version: 2025-06-18\r\n"));
    const double callTime = millisecondsSince(start);
    ASSERT_TRUE(called.starts_with("HTTP/1.1 200 OK")) << called;
    EXPECT_NE(called.find(R"("isError":false)"), std::string::npos);
    EXPECT_LT(initializeTime, 100.0);
    EXPECT_LT(callTime, 100.0);

    attacking = false;
    slowloris.join();
    idle.clear();
    // The server lets go of every connection of theirs: only the newcomer's pair is left.
    const int expected = before + 2;
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (openSockets() > expected && std::chrono::steady_clock::now() < deadline)
        running.queue.runUntil([] { return false; }, 20ms);
    EXPECT_EQ(openSockets(), expected);
}
