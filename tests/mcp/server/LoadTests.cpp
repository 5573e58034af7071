// The server under a bounded load over loopback: 64 keep-alive clients on threads of their own
// make 100,000 tool calls between them while the test thread runs the main queue.

#include "mcp/server/BlockingClient.h"
#include "mcp/server/MCPSessions.h"
#include "mcp/server/ServerTestSupport.h"
#include "support/AllocatedBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using namespace vellory;
using namespace vellory::testing;

namespace {

// Runs the main queue until the predicate, which other threads make true, holds.
void pumpUntil(ManualMainQueue& queue, const std::function<bool()>& done, std::chrono::seconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        queue.waitAndRunPending(10ms);
}

class ServerLoadTest : public ::testing::Test {
protected:
    ServerLoadTest()
        : server(queue, registry, nullptr, std::uint16_t(0), "1.0")
    {
        server.start();
        queue.runUntil([this] { return server.isRunning(); }, 5s);
        port = server.state().port;
    }

    std::string post(std::string_view body, std::string_view headerLines) const
    {
        return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + server.token()
            + "\r\nContent-Type: application/json\r\n" + std::string(headerLines)
            + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
    }

    struct Round {
        std::atomic<int> ready = 0;
        std::atomic<bool> go = false;
        std::atomic<int> calling = 0;
        std::atomic<int> finished = 0;
        std::atomic<std::int64_t> errors = 0;
        std::mutex mutex;
        std::string firstError;

        void fail(std::string what)
        {
            std::lock_guard lock(mutex);
            if (firstError.empty())
                firstError = std::move(what);
            ++errors;
        }
    };

    // Each client opens a session, waits for the go, makes its calls and leaves. The test thread
    // runs the main queue meanwhile; with `whileAllAreBusy`, it holds the main queue at the go
    // until every client's first call waits there, and calls it then.
    void runRound(int clients, int callsEach, const std::function<void()>& whileAllAreBusy = {})
    {
        Round round;
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                try {
                    BlockingClient client(port);
                    std::string opened = client.exchange(post(
                        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"clientInfo":{"name":"load )"
                            + std::to_string(c) + R"("}}})",
                        ""));
                    auto at = opened.find("Mcp-Session-Id: ");
                    std::string call = post(
                        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_projects"}})",
                        "Mcp-Session-Id: " + opened.substr(at + 16, 36) + "\r\n");
                    ++round.ready;
                    while (!round.go)
                        std::this_thread::sleep_for(1ms);
                    ++round.calling;
                    for (int i = 0; i < callsEach; ++i) {
                        std::string answer = client.exchange(call);
                        if (!answer.starts_with("HTTP/1.1 200 OK")
                            || answer.find(R"("isError":false)") == std::string::npos)
                            ++round.errors;
                    }
                } catch (const std::exception&) {
                    ++round.errors;
                }
                ++round.finished;
            });
        }
        pumpUntil(
            queue, [&] { return round.ready + round.errors >= clients; }, 60s);
        round.go = true;
        if (whileAllAreBusy) {
            auto deadline = std::chrono::steady_clock::now() + 60s;
            while (round.calling + round.errors < clients && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            // The calls reach the network threads, which need no main queue to read them.
            std::this_thread::sleep_for(1s);
            whileAllAreBusy();
        }
        pumpUntil(
            queue, [&] { return round.finished == clients; }, 600s);
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(round.errors, 0) << round.firstError;
        EXPECT_EQ(round.finished, clients);
        // The connections' closing reaches the listener's thread; give it a moment.
        queue.runUntil([] { return false; }, 200ms);
    }

    ManualMainQueue queue;
    LibraryStore store {queue, std::vector<Project> {lighthouseProject()}};
    ToolRegistry registry {store};
    MCPServer server;
    std::uint16_t port = 0;
};

} // namespace

TEST_F(ServerLoadTest, sixtyFourKeepAliveClientsMakeAHundredThousandCalls)
{
    // A first round fills the activity log and the session table, so memory is at its working level.
    runRound(64, 10);
    const std::size_t before = allocatedBytes();

    runRound(64, 100000 / 64 + 1, [this] {
        LoopbackClient extra(port);
        // Taken in or refused while every client still has its call in progress.
        std::this_thread::sleep_for(200ms);
        EXPECT_TRUE(extra.waitForClose(queue));
        EXPECT_EQ(extra.received(), "") << "the 65th connection is closed without a byte";
    });

    EXPECT_EQ(server.router().sessions().size(), MCPSessions::maxSessions);
    EXPECT_EQ(registry.activity().entries().size(), static_cast<std::size_t>(registry.activity().limit()));
    // The clients are gone; what the server holds is what it held before they came, once their
    // closing has reached the network threads (which, on a busy machine, takes its time).
    std::size_t after = allocatedBytes();
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         after >= before + 1024 * 1024 && std::chrono::steady_clock::now() < deadline;
         after = allocatedBytes())
        queue.runUntil([] { return false; }, 50ms);
    EXPECT_LT(after, before + 1024 * 1024) << "before " << before << ", after " << after;
}
