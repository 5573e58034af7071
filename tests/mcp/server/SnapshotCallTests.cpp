// Tools that run on a snapshot, over real sockets: their work holds up neither the main queue nor
// other clients, their answer is the library as it was when the call came, each connection's
// answers keep its order, and a client that leaves before its call starts cancels it.

#include "mcp/server/BlockingClient.h"
#include "mcp/server/ServerTestSupport.h"
#include "mcp/tools/ToolKit.h"
#include "platform/tasks/WorkerPool.h"
#include "store/BlockOperations.h"
#include "store/ProjectOperations.h"
#include "store/ProjectStorage.h"
#include "store/SectionOperations.h"
#include "support/PictureFixtures.h"
#include "support/ProjectEdits.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using namespace vellory;
using namespace vellory::testing;

namespace {

// Serves two tools that read the same title, one on a snapshot and held back until a test lets it
// go, the other at once. Comparing their answers around a rename shows which state of the library
// each call saw.
class SnapshotCallTest : public ::testing::Test {
protected:
    // The handlers capture this and reach the registry through kit() only when called, so they can
    // be set up while the registry itself is still being built.
    SnapshotCallTest()
        : registry(ToolKit(store, ExportsFolder::privateTemporary()),
            {
                Tool {
                    .name = "slow_title",
                    .readOnly = true,
                    .runsOnSnapshot = true,
                    .handler =
                        [this](const ToolArguments&, const ToolContext&) {
                            // Counted before the hold, so a test can tell that a call has reached
                            // its handler while it is still unfinished.
                            ++started;
                            while (!released)
                                std::this_thread::sleep_for(1ms);
                            // Read only after the release: if this reached the live store, a
                            // rename made during the hold would show in the answer.
                            return ToolResult::json(kit().store().projects().front().title);
                        },
                },
                Tool {
                    .name = "title",
                    .readOnly = true,
                    .handler =
                        [this](const ToolArguments&, const ToolContext&) {
                            return ToolResult::json(kit().store().projects().front().title);
                        },
                },
            })
        , server(queue, registry, nullptr, std::uint16_t(0), "1.0")
    {
        server.start();
        queue.runUntil([this] { return server.isRunning(); }, 5s);
        port = server.state().port;
    }

    const ToolKit& kit() const { return registry.kit(); }

    // Runs the main queue until the predicate, which workers make true, holds.
    void waitUntil(const std::function<bool()>& done)
    {
        // At most 500 rounds of 10 ms, about five seconds. Running out of time is not reported
        // here, so callers check the condition again afterwards.
        for (int i = 0; i < 500 && !done(); ++i)
            queue.runUntil(done, 10ms);
    }

    std::string post(std::string_view body, const std::string& session = "") const
    {
        // An empty session leaves out both session headers, which is the form the initialize
        // request takes, as no ID exists yet.
        std::string headers = session.empty()
            ? std::string()
            : "Mcp-Session-Id: " + session + "\r\nMCP-Protocol-Version: 2025-06-18\r\n";
        return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + server.token()
            + "\r\nContent-Type: application/json\r\n" + headers
            + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
    }

    std::string openSession(LoopbackClient& client)
    {
        // The client name sent here, "tester", is the actor that the activity entries show later.
        std::string opened = client.exchange(queue,
            post(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
                 R"("capabilities":{},"clientInfo":{"name":"tester","version":"1"}}})"));
        auto at = opened.find("Mcp-Session-Id: ");
        EXPECT_NE(at, std::string::npos) << opened;
        return at == std::string::npos ? std::string() : opened.substr(at + 16, 36);
    }

    std::string call(std::string_view tool, int id, const std::string& session) const
    {
        // The ID comes back in the answer, which lets a test match answers to calls: call("title",
        // 2, session) is answered with "id":2.
        return post(R"({"jsonrpc":"2.0","id":)" + std::to_string(id)
                + R"(,"method":"tools/call","params":{"name":")" + std::string(tool) + R"("}})",
            session);
    }

    void rename(const std::string& title)
    {
        editProject(store, store.projects().front().id, "Rename", [&](Project& project) { project.title = title; });
    }

    // Members are destroyed in reverse order, so the server goes first, while the registry, the
    // flags and the store its handlers use still exist. The registry must also stay below the
    // store it is built on.
    ManualMainQueue queue;
    LibraryStore store {queue, std::vector<Project> {lighthouseProject()}};
    std::atomic<int> started = 0;
    std::atomic<bool> released = false;
    ToolRegistry registry;
    MCPServer server;
    std::uint16_t port = 0;
};

std::vector<std::string> bodies(const std::string& received)
{
    std::vector<std::string> found;
    for (const Response& response : completeResponses(received))
        found.push_back(response.body);
    return found;
}

} // namespace

// The order of steps matters: the slow call is held, the title changes, a second client reads the
// new title, and only then is the slow call released.
TEST_F(SnapshotCallTest, aLongCallHoldsUpNeitherTheMainQueueNorOtherClientsAndAnswersTheLibraryAsItWas)
{
    // A copy, since the store's own title is about to change.
    const std::string before = store.projects().front().title;
    LoopbackClient slow(port);
    const std::string slowSession = openSession(slow);
    // A long call and a quick one after it on the same connection.
    slow.send(call("slow_title", 1, slowSession) + call("title", 2, slowSession));
    // The rename must not come before the slow call has begun, or the old title would no longer be
    // the right answer to it.
    waitUntil([this] { return started == 1; });
    ASSERT_EQ(started, 1);

    // Meanwhile the author changes the book and another client is served at once.
    rename("Renamed While Reading");
    LoopbackClient other(port);
    const std::string otherSession = openSession(other);
    std::string answer = other.exchange(queue, call("title", 3, otherSession));
    // This tool does not run on a snapshot, so it sees the rename at once, although the slow call
    // is still held.
    EXPECT_NE(answer.find("Renamed While Reading"), std::string::npos) << answer;
    // Only the answer to initialize has come on the slow connection.
    EXPECT_FALSE(slow.receiveUntil(
        queue, [](const std::string& bytes) { return completeResponses(bytes).size() >= 2; }, 300ms))
        << "the quick call on the slow connection waits its turn";

    // Set only after the 300 ms in which no second answer came, so the silence above was due to
    // the held call.
    released = true;
    // Three answers: to initialize, to the slow call and to the quick one behind it.
    ASSERT_TRUE(slow.receiveResponses(queue, 3));
    auto answers = bodies(slow.received());
    ASSERT_EQ(answers.size(), 3u);
    // Without the answer to initialize, index 0 is call 1 with the old title and index 1 is call 2
    // with the new one. Call 2 was sent before the rename but waited behind call 1, so it read the
    // library later.
    answers.erase(answers.begin());
    EXPECT_NE(answers[0].find(R"("id":1)"), std::string::npos);
    EXPECT_NE(answers[0].find(before), std::string::npos) << answers[0];
    EXPECT_NE(answers[1].find(R"("id":2)"), std::string::npos);
    EXPECT_NE(answers[1].find("Renamed While Reading"), std::string::npos) << answers[1];

    // Each call left one activity entry in the store, the long one's made when it ended.
    std::vector<std::string> tools;
    for (const ActivityEntry& entry : registry.activity().entries())
        tools.push_back(entry.tool);
    // The other client's call ended first, then the slow one, then the quick one queued behind it.
    // The list reads the same from either end, so index 1 below is the slow call whichever end is
    // the newest.
    EXPECT_EQ(tools, (std::vector<std::string> {"title", "slow_title", "title"}));
    EXPECT_EQ(registry.activity().entries()[1].actor, "tester");
    EXPECT_TRUE(registry.activity().entries()[1].readOnly);
}

TEST_F(SnapshotCallTest, aClientThatLeavesBeforeItsCallStartsCancelsIt)
{
    // Every worker is taken by a long call.
    const auto workers = static_cast<int>(WorkerPool::standardSize());
    // The clients are kept outside the loop so that their connections stay open until their
    // answers are read; leaving early is what the one further client does.
    std::vector<std::unique_ptr<LoopbackClient>> busy;
    for (int i = 0; i < workers; ++i) {
        busy.push_back(std::make_unique<LoopbackClient>(port));
        // One connection for each call, as calls sharing a connection would wait for one another
        // and take up only one worker. Opening a session still has to work while workers are held.
        busy.back()->send(call("slow_title", i, openSession(*busy.back())));
    }
    // From here on each worker is inside a handler, so a further snapshot call can only wait for
    // its turn.
    waitUntil([&] { return started == workers; });
    ASSERT_EQ(started, workers);

    {
        LoopbackClient leaving(port);
        leaving.send(call("slow_title", 99, openSession(leaving)));
        // The predicate never holds, so the queue runs for the whole 100 ms. That gives the server
        // time to take in the call before the connection closes at the end of this block;
        // otherwise the test might cover only a call that never arrived.
        queue.runUntil([] { return false; }, 100ms);
    }
    // Its going away reaches the network threads before the workers are free.
    queue.runUntil([] { return false; }, 200ms);
    released = true;
    // Each has the answer to its initialize and to its call.
    for (auto& client : busy)
        ASSERT_TRUE(client->receiveResponses(queue, 2));
    // Time for the abandoned call to start if it had survived. With 4 workers it would raise the
    // count to 5, and the two checks below expect 4 handlers started and 4 activity entries, so a
    // cancelled call leaves no entry either.
    queue.runUntil([] { return false; }, 300ms);
    EXPECT_EQ(started, workers);
    EXPECT_EQ(registry.activity().entries().size(), static_cast<std::size_t>(workers));
}

// Sends the same call by two routes over one registry, through the server's socket and straight
// into a router on this thread, and compares the bodies.
TEST(SnapshotCalls, readingToolsAnswerOverHTTPAsTheyDoOnTheMainThread)
{
    RunningServer running;
    // The router is given the server's token, so one authorization value serves both routes.
    MCPRouter direct(running.registry, running.server.token(), "1.2.3", {});
    LoopbackClient client(running.port);
    std::string opened = client.exchange(running.queue,
        running.post(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
                     R"("capabilities":{},"clientInfo":{"name":"tester","version":"1"}}})"));
    const std::string session = opened.substr(opened.find("Mcp-Session-Id: ") + 16, 36);
    HTTPRequest initialize {"POST", "/mcp", "HTTP/1.1",
        {{"host", "127.0.0.1"}, {"authorization", "Bearer " + running.server.token()}},
        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"clientInfo":{"name":"tester"}}})"};
    HTTPRequest request = initialize;
    // The router opens a session of its own; the ID the server gave out is used only over the
    // socket.
    request.headers["mcp-session-id"] = direct.handle(initialize).headers["Mcp-Session-Id"];

    // Three sets of arguments for three tools make nine comparisons. What a tool makes of an
    // argument is not judged here, only that both routes say the same.
    for (const std::string arguments : {R"({})", R"({"format":"markdown"})", R"({"page_size":"a5"})"}) {
        for (const char* tool : {"read_manuscript", "get_page_plan", "find_mentions"}) {
            const std::string body = R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":")"
                + std::string(tool) + R"(","arguments":)" + arguments + "}}";
            std::string answer = client.exchange(running.queue,
                running.post(body, "Mcp-Session-Id: " + session + "\r\nMCP-Protocol-Version: 2025-06-18\r\n"));
            // Only the body changes between rounds, so the session header set above stays in
            // place.
            request.body = body;
            auto responses = completeResponses(answer);
            ASSERT_EQ(responses.size(), 1u) << tool;
            // Both routes get the same body, its ID 5 included, so the answers can be compared
            // whole.
            EXPECT_EQ(responses[0].body, direct.handle(request).body) << tool << " " << arguments;
        }
    }
}

// A picture is decoded on a worker: a camera's photograph takes far longer than a keystroke. The
// answer, a failure's included, is the one the main thread gives.
TEST(SnapshotCalls, getImageAnswersOverHTTPAsItDoesOnTheMainThread)
{
    // Declared before the store, so the folder outlives the store that keeps its files there.
    TemporaryFolder library;
    const PictureFixtures pictures;
    pictures.makeSolid("wide.jpg", 3000, 2000, {200, 120, 40});
    ManualMainQueue queue;
    LibraryStore store(queue, ProjectStorage(library.path()));
    const std::string projectID = store.library().create("Pictures", ProjectKind::childrensBook, "", "en").id;
    const Section section
        = store.sections().create(projectID, std::nullopt, std::nullopt, {.title = "Gallery"});
    const std::vector<std::uint8_t> bytes = pictures.read("wide.jpg");
    const Block shown = store.blocks().insertIllustration(
        "A photograph", std::span<const std::uint8_t>(bytes), std::nullopt, BlockPlacement::end(section.id));
    // No picture bytes, so this block gives get_image a case with nothing to decode.
    const Block briefOnly = store.blocks().insertIllustration(
        "A sketch to come", std::nullopt, std::nullopt, BlockPlacement::end(section.id));
    ToolRegistry registry(store);
    // Guards the point of the test: if the tool stopped running on a snapshot, the comparisons
    // below could still pass without a worker taking part.
    ASSERT_TRUE(registry.tool("get_image")->runsOnSnapshot);
    MCPServer server(queue, registry, nullptr, std::uint16_t(0), "1.0");
    server.start();
    queue.runUntil([&] { return server.isRunning(); }, 5s);
    MCPRouter direct(registry, server.token(), "1.0", {});

    // Headers are either empty, as for initialize, or whole lines with their line ends, because
    // Content-Length follows directly.
    auto post = [&](const std::string& body, const std::string& headers) {
        return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + server.token()
            + "\r\nContent-Type: application/json\r\n" + headers
            + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const std::string initialize
        = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
          R"("capabilities":{},"clientInfo":{"name":"tester","version":"1"}}})";
    LoopbackClient client(server.state().port);
    const std::string opened = client.exchange(queue, post(initialize, ""));
    const std::string session = opened.substr(opened.find("Mcp-Session-Id: ") + 16, 36);
    HTTPRequest request {"POST", "/mcp", "HTTP/1.1",
        {{"host", "127.0.0.1"}, {"authorization", "Bearer " + server.token()}}, initialize};
    // The right side is evaluated first, so the router handles initialize before the session
    // header is added to the request. The same request then serves the tool calls with its body
    // replaced.
    request.headers["mcp-session-id"] = direct.handle(request).headers["Mcp-Session-Id"];

    // A block with a picture, one without, and an ID this test did not create. The last is wrapped
    // in std::string because all elements of the list must have one type.
    for (const std::string& arguments : {R"({"block_id":")" + shown.id + R"("})",
             R"({"block_id":")" + briefOnly.id + R"("})", std::string(R"({"block_id":"blk_gone2222"})")}) {
        const std::string body
            = R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"get_image","arguments":)"
            + arguments + "}}";
        const std::string answer = client.exchange(
            queue, post(body, "Mcp-Session-Id: " + session + "\r\nMCP-Protocol-Version: 2025-06-18\r\n"));
        request.body = body;
        const auto responses = completeResponses(answer);
        ASSERT_EQ(responses.size(), 1u) << arguments;
        EXPECT_EQ(responses[0].body, direct.handle(request).body) << arguments;
    }
    // The picture itself came back, not a failure.
    request.body = R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"get_image","arguments":)"
                   R"({"block_id":")"
        + shown.id + R"("}}})";
    // Equal bodies alone would also pass if both routes failed alike. Asking the router is enough,
    // since the loop has shown that the server answers this call the same way.
    EXPECT_NE(direct.handle(request).body.find(R"("type":"image")"), std::string::npos);
}
