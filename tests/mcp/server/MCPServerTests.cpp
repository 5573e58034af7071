/*
 * Tests the server's settings, its listener's life cycle, its token and sessions, and the list of
 * clients it has seen. A setting is changed through the server and then checked both in memory and
 * in the settings file. Starting only begins the work: the outcome arrives through the main queue,
 * which the test thread has to run, so tests settle before they look at the state. Tests that only
 * need the server object build it through the fixture, while those that send HTTP requests use
 * `RunningServer` with its own queue and port.
 */
#include "mcp/server/BlockingClient.h"
#include "mcp/server/MCPServer.h"
#include "mcp/server/ServerTestSupport.h"
#include "platform/UserDefaults.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

using namespace std::chrono_literals;
using namespace vellory;
using namespace vellory::testing;
using Kind = MCPServer::State::Kind;

namespace {

// Members are built in the order declared: the folder before the settings file in it, the queue
// before the store that takes it, and the store before the registry. Keep that order when adding
// members.
class MCPServerTest : public ::testing::Test {
protected:
    // Builds a server that isn't started yet. Without an explicit port it uses the stored one or
    // the default; without defaults it has no store to read or save. The fixture keeps a single
    // subscription, replaced on each call, while `notices` goes on growing until a test clears it.
    std::unique_ptr<MCPServer> make(
        std::optional<std::uint16_t> explicitPort = std::nullopt, bool withDefaults = true)
    {
        auto server = std::make_unique<MCPServer>(
            queue, registry, withDefaults ? &defaults : nullptr, explicitPort, "2.0.0");
        subscription
            = server->subscribe([this](MCPServer::Property property) { notices.push_back(property); });
        return server;
    }

    // Waits for the listener's outcome.
    void settle(MCPServer& server)
    {
        // Any state but starting ends the wait, a failure included. Running out of time isn't
        // reported here, so callers check the state themselves.
        queue.runUntil([&] { return server.state().kind != Kind::starting; }, 5s);
    }

    // Opens the file afresh instead of asking `defaults`, so a test sees what has really been
    // written to disk.
    UserDefaults stored() const { return UserDefaults(folder / "settings.json"); }

    TemporaryFolder folder;
    UserDefaults defaults {folder / "settings.json"};
    ManualMainQueue queue;
    LibraryStore store {queue, std::vector<Project> {}};
    ToolRegistry registry {store};
    std::vector<MCPServer::Property> notices;
    Subscription subscription;
};

} // namespace

TEST_F(MCPServerTest, storedSettingsAreReadWithTheirFallbacks)
{
    struct Case {
        JSONValue stored;
        std::uint16_t port;
    };
    // Only whole numbers from 1 to 65535 count. 70000 must not be cut down to 16 bits, which would
    // give 4464; the text "9000" isn't converted and 9000.5 isn't rounded. Whatever doesn't fit
    // falls back to 8417.
    for (const Case& c : std::vector<Case> {{9000, 9000}, {1, 1}, {65535, 65535}, {70000, 8417}, {-1, 8417},
             {0, 8417}, {"9000", 8417}, {9000.5, 8417}, {JSONValue(), 8417}}) {
        // The settings are read on construction, so each case needs a new server after the value
        // is stored.
        defaults.set("mcpPort", c.stored);
        EXPECT_EQ(make()->port(), c.port) << c.stored.compactText();
    }

    // A value of the wrong type counts as absent, which leaves the server enabled.
    defaults.set("mcpEnabled", "no");
    // The number 3 is skipped without discarding the names around it.
    defaults.set("mcpDisabledTools", JSONValue::Array {"delete_block", 3, "add_comment"});
    auto server = make();
    EXPECT_TRUE(server->isEnabled());
    EXPECT_EQ(server->disabledTools(), (std::set<std::string, std::less<>> {"add_comment", "delete_block"}));
    EXPECT_FALSE(server->isToolEnabled("delete_block"));
    EXPECT_TRUE(server->isToolEnabled("get_section"));
    EXPECT_EQ(server->state(), MCPServer::State::stopped());

    defaults.set("mcpEnabled", false);
    EXPECT_FALSE(make()->isEnabled());
}

TEST_F(MCPServerTest, anExplicitPortWinsAndIsNotSaved)
{
    // The explicit port applies to that one server; 9000 must still be in the file afterwards.
    defaults.set("mcpPort", 9000);
    EXPECT_EQ(make(4242)->port(), 4242);
    EXPECT_EQ(stored().integer("mcpPort"), 9000);
}

TEST_F(MCPServerTest, aMissingOrEmptyTokenIsMadeAndSavedAtOnce)
{
    // An empty token is treated like a missing one, so it can never become the accepted
    // credential.
    defaults.set("mcpToken", "");
    std::string token = make()->token();
    EXPECT_EQ(token.size(), 43u);
    // These letters need no escaping, so the token can stand as it is in a header and inside the
    // quotes of the setup command.
    EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos);
    EXPECT_EQ(stored().string("mcpToken"), token);
    // A second server on the same store must read the saved token, or clients set up earlier would
    // be locked out after a restart.
    EXPECT_EQ(make()->token(), token);

    // Without a store every server has a token of its own.
    EXPECT_NE(make(std::nullopt, false)->token(), make(std::nullopt, false)->token());
    EXPECT_NE(MCPServer::makeToken(), MCPServer::makeToken());
}

TEST_F(MCPServerTest, startsAndStopsAndShowsItsEndpoint)
{
    defaults.set("mcpPort", 9999);
    // Port 0 lets the system choose a free port, so the test can't clash with other programs.
    // Until the listener is up the endpoint shows the configured 0, not a usable address.
    auto server = make(std::uint16_t(0));
    EXPECT_EQ(server->endpoint(), "http://127.0.0.1:0/mcp");
    server->start();
    // The queue hasn't run since `start()`, so the outcome can't have been taken in yet.
    EXPECT_EQ(server->state(), MCPServer::State::starting());
    settle(*server);
    ASSERT_TRUE(server->isRunning());
    auto port = server->state().port;
    EXPECT_NE(port, 0);
    EXPECT_EQ(server->endpoint(), "http://127.0.0.1:" + std::to_string(port) + "/mcp");
    EXPECT_EQ(server->setupCommand(),
        "claude mcp add --transport http vellory http://127.0.0.1:" + std::to_string(port)
            + "/mcp --header \"Authorization: Bearer " + server->token() + "\"");
    server->start(); // already listening: nothing happens

    server->stop();
    EXPECT_EQ(server->state(), MCPServer::State::stopped());
    // The bound port is forgotten on stopping, and the endpoint goes back to the configured one.
    EXPECT_EQ(server->endpoint(), "http://127.0.0.1:0/mcp");
    // One notice each for starting, running and stopped; the second `start()` must add none.
    EXPECT_EQ(notices,
        (std::vector {MCPServer::Property::state, MCPServer::Property::state, MCPServer::Property::state}));
}

TEST_F(MCPServerTest, aLateEventOfAStoppedListenerChangesNothing)
{
    auto server = make(std::uint16_t(0));
    // The queue isn't run between these calls, so news of the first listener may still be waiting
    // when the second starts. It must not be taken for the second one's outcome.
    server->start();
    server->stop();
    server->start();
    EXPECT_EQ(server->state(), MCPServer::State::starting());
    settle(*server);
    EXPECT_TRUE(server->isRunning());
    // Runs whatever is still queued; none of it may disturb the running state.
    queue.runPending();
    EXPECT_TRUE(server->isRunning());
}

TEST_F(MCPServerTest, aPortInUseMakesTheServerUnavailableUntilTheNextStart)
{
    asio::io_context io;
    // Binding to port 0 and listening gives a port that is certain to be taken while `holder` is
    // open.
    asio::ip::tcp::acceptor holder(io, {asio::ip::address_v4::loopback(), 0});
    auto taken = holder.local_endpoint().port();
    auto server = make(taken);
    server->start();
    settle(*server);
    EXPECT_EQ(server->state(),
        MCPServer::State::unavailable("Port " + std::to_string(taken)
            + " is already in use. Another copy of Vellory or another app is listening there; choose a "
              "different "
              "port."));
    // Failing to listen is a matter of state only; the user's setting stays on, so a later start
    // is allowed.
    EXPECT_TRUE(server->isEnabled());

    holder.close();
    server->start();
    settle(*server);
    EXPECT_TRUE(server->isRunning());
}

TEST_F(MCPServerTest, switchingOffStopsAndSwitchingOnStarts)
{
    auto server = make(std::uint16_t(0));
    // Enabled is already the default here, so this is no change: it neither starts the server nor
    // sends a notice.
    server->setEnabled(true);
    EXPECT_EQ(server->state(), MCPServer::State::stopped()) << "the same value changes nothing";
    EXPECT_TRUE(notices.empty());

    server->setEnabled(false);
    EXPECT_EQ(stored().boolean("mcpEnabled"), false);
    server->start();
    EXPECT_EQ(server->state(), MCPServer::State::stopped()) << "a server that is off does not start";

    // Switching on starts the listener by itself, without a call to `start()`.
    server->setEnabled(true);
    EXPECT_EQ(stored().boolean("mcpEnabled"), true);
    settle(*server);
    EXPECT_TRUE(server->isRunning());
    server->setEnabled(false);
    EXPECT_EQ(server->state(), MCPServer::State::stopped());
}

TEST_F(MCPServerTest, aNewPortIsSavedAndMovesARunningServer)
{
    // No explicit port here, because the stored port is what this test changes. Switching off
    // first keeps the new port from being bound at once.
    auto server = make();
    server->setEnabled(false);
    server->setPort(9123);
    EXPECT_EQ(server->port(), 9123);
    EXPECT_EQ(stored().integer("mcpPort"), 9123);
    EXPECT_EQ(server->state(), MCPServer::State::stopped()) << "while off only the setting changes";

    notices.clear();
    server->setPort(9123);
    // Zero is ignored as a new port, though the constructor accepts it as an explicit one. Neither
    // this call nor the repeated 9123 may send a notice.
    server->setPort(0);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(server->port(), 9123);

    // A free port for the move.
    asio::io_context io;
    asio::ip::tcp::acceptor probe(io, {asio::ip::address_v4::loopback(), 0});
    auto free = probe.local_endpoint().port();
    // The probe has to let go of the port before the server can bind it.
    probe.close();
    server->setEnabled(true);
    settle(*server);
    server->setPort(free);
    // A running server restarts within `setPort` itself, so the state is starting before the queue
    // runs again.
    EXPECT_EQ(server->state(), MCPServer::State::starting());
    settle(*server);
    EXPECT_EQ(server->state(), MCPServer::State::running(free));
    EXPECT_EQ(stored().integer("mcpPort"), free);
}

TEST_F(MCPServerTest, toolSwitchesAreSavedSortedAndReachTheRouter)
{
    auto server = make();
    server->setToolEnabled("search", false);
    server->setToolEnabled("add_comment", false);
    server->setToolEnabled("delete_block", false);
    server->setToolEnabled("search", true);
    server->setToolEnabled("get_section", true);
    // The setting holds the tools that are off, so "search", switched back on, has left it and
    // "get_section" never enters it.
    EXPECT_EQ(stored().value("mcpDisabledTools"), JSONValue::stringArray({"add_comment", "delete_block"}));
    EXPECT_FALSE(server->isToolEnabled("add_comment"));
    // Five calls but four changes: three tools go off and "search" comes back on. Enabling
    // "get_section", which was never off, sends nothing.
    EXPECT_EQ(std::count(notices.begin(), notices.end(), MCPServer::Property::disabledTools), 4);

    // The router leaves the tool out of its list at once.
    for (const JSONValue& tool : server->router().tools().toolDescriptors())
        EXPECT_NE(*tool.find("name")->stringValue(), "add_comment");
}

TEST_F(MCPServerTest, aNewTokenRefusesTheOldOneAndEndsEverySession)
{
    // Shares the fixture's defaults, so the new token ends up in the fixture's settings file.
    // Requests are handled on `running.queue`, not on the fixture's own queue.
    RunningServer running(&defaults);
    LoopbackClient client(running.port);
    std::string session = running.initialize(client);
    std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
    // The token is written into the text here, so this request keeps the old one after the change.
    std::string oldRequest = running.post(ping, "Mcp-Session-Id: " + session + "\r\n");
    EXPECT_NE(client.exchange(running.queue, oldRequest).find("200 OK"), std::string::npos);

    std::string old = running.server.token();
    running.server.regenerateToken();
    EXPECT_NE(running.server.token(), old);
    EXPECT_EQ(UserDefaults(folder / "settings.json").string("mcpToken"), running.server.token());
    EXPECT_TRUE(running.server.isRunning());
    EXPECT_NE(client.exchange(running.queue, oldRequest).find("401 Unauthorized"), std::string::npos);
    // This request is built with the new token and passes the token check. The refusal therefore
    // comes from the session, which ended along with the old token.
    EXPECT_NE(client.exchange(running.queue, running.post(ping, "Mcp-Session-Id: " + session + "\r\n"))
                  .find("Unknown or expired session. Send initialize again."),
        std::string::npos);
}

TEST_F(MCPServerTest, stoppingEndsTheSessions)
{
    RunningServer running;
    LoopbackClient client(running.port);
    running.initialize(client);
    EXPECT_EQ(running.server.router().sessions().size(), 1u);
    running.server.stop();
    // The sessions are gone as soon as `stop()` returns, whereas the closing of the connection has
    // to be waited for.
    EXPECT_TRUE(running.server.router().sessions().empty());
    EXPECT_TRUE(client.waitForClose(running.queue));
}

TEST_F(MCPServerTest, theToolListIsAnsweredWhileTheMainQueueIsBusyWithEveryCheckItHas)
{
    RunningServer running;
    // Opening a session needs the main queue, so this client, which runs the queue while it waits,
    // does it before the blocking part begins.
    LoopbackClient opener(running.port);
    const std::string session = running.initialize(opener);
    const std::string list = R"({"jsonrpc":"2.0","id":7,"method":"tools/list"})";
    const std::string inSession = "Mcp-Session-Id: " + session + "\r\n";
    // Names its protocol version, capabilities and client in `_meta`, so it needs no session.
    const std::string perRequest
        = R"({"jsonrpc":"2.0","id":8,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":)"
          R"("2026-07-28","io.modelcontextprotocol/clientCapabilities":{},"io.modelcontextprotocol/clientInfo":{"name":"p"}}}})";
    // Replaces the first occurrence of the host in a copy of the request. The host must be
    // present, as `replace` throws when `find` comes back with `npos`.
    auto withHost = [&](std::string request, const std::string& host) {
        return request.replace(request.find(running.host()), running.host().size(), host);
    };
    struct Case {
        const char* name;
        std::string request;
        std::string answerStart;
    };
    // Nothing runs the main queue meanwhile: each of these is answered on a network thread.
    const std::vector<Case> cases {
        {"in a session", running.post(list, inSession), "HTTP/1.1 200 OK"},
        {"per request",
            running.post(perRequest, "MCP-Protocol-Version: 2026-07-28\r\nMcp-Method: tools/list\r\n"),
            "HTTP/1.1 200 OK"},
        {"per request, headers missing", running.post(perRequest), "HTTP/1.1 400 Bad Request"},
        {"foreign host", withHost(running.post(list, inSession), "example.com"), "HTTP/1.1 403 Forbidden"},
        {"foreign origin", running.post(list, inSession + "Origin: https://example.com\r\n"), "HTTP/1.1 403 Forbidden"},
        {"unknown session", running.post(list, "Mcp-Session-Id: 00000000-0000-0000-0000-000000000000\r\n"),
            "HTTP/1.1 404 Not Found"},
        {"another version", running.post(list, inSession + "MCP-Protocol-Version: 1999-01-01\r\n"),
            "HTTP/1.1 400 Bad Request"},
    };
    // Unlike `LoopbackClient`, this one doesn't run the queue while it waits, so an answer that
    // needed the main thread would never come.
    BlockingClient client(running.port);
    for (const Case& c : cases) {
        const std::string answer = client.exchange(c.request);
        EXPECT_TRUE(answer.starts_with(c.answerStart)) << c.name << "\n" << answer.substr(0, 200);
    }
    // Written out by hand because `post` puts in the valid token. Host and session are good, so
    // only the token can be the cause of the refusal.
    const std::string unauthorized = client.exchange(
        "POST /mcp HTTP/1.1\r\nHost: " + running.host() + "\r\nAuthorization: Bearer nope\r\nContent-Type: "
        "application/json\r\n" + inSession + "Content-Length: " + std::to_string(list.size()) + "\r\n\r\n" + list);
    EXPECT_TRUE(unauthorized.starts_with("HTTP/1.1 401 Unauthorized")) << unauthorized;

    const std::string answer = client.exchange(running.post(list, inSession));
    const std::string body = answer.substr(answer.find("\r\n\r\n") + 4);
    // The answer given off the main thread must equal the list that the router builds here.
    EXPECT_EQ(*JSONValue::parse(body).find("result"), JSONValue(running.server.router().tools().toolList()));

    // The requests are counted once the main queue runs.
    EXPECT_EQ(running.server.clients().front().requests, 1);
    running.queue.runUntil([&] { return running.server.clients().size() == 2; }, 5s);
    running.queue.runPending();
    ASSERT_EQ(running.server.clients().size(), 2u);
    EXPECT_EQ(running.server.clients().front().name, "test client");
    // The initialize and two accepted lists: the first case and the one after the 401. Refused
    // requests add nothing to the session's client, and its last list came after the request from
    // "p", which puts it in front.
    EXPECT_EQ(running.server.clients().front().requests, 3);
    EXPECT_EQ(running.server.clients().back().name, "p");
}

TEST_F(MCPServerTest, clientsAreListedMostRecentFirstAndTheLeastRecentGoesAfterTwenty)
{
    RunningServer running;
    LoopbackClient client(running.port);
    EXPECT_FALSE(running.server.lastRequestAt());
    std::vector<std::string> sessions;
    // All of them share one connection, so clients are told apart by their initialize and not by
    // their socket. The 21st pushes out "client 0", the one seen longest ago.
    for (int i = 0; i < 21; ++i)
        sessions.push_back(running.initialize(client, R"({"name":"client )" + std::to_string(i) + "\"}"));
    // A reference to the server's own list, so the checks after the ping see its new order without
    // fetching it again.
    const auto& clients = running.server.clients();
    ASSERT_EQ(clients.size(), MCPServer::maxClients);
    EXPECT_EQ(clients.front().name, "client 20");
    EXPECT_EQ(clients.back().name, "client 1");
    EXPECT_TRUE(running.server.lastRequestAt());

    // A request in an older session moves its client from the middle to the front and raises its
    // count from 1 to 2; no entry is added or dropped.
    client.exchange(running.queue,
        running.post(
            R"({"jsonrpc":"2.0","id":1,"method":"ping"})", "Mcp-Session-Id: " + sessions[5] + "\r\n"));
    EXPECT_EQ(clients.front().name, "client 5");
    EXPECT_EQ(clients.front().requests, 2);
    EXPECT_EQ(clients.front().lastSeen, *running.server.lastRequestAt());
    EXPECT_EQ(clients.size(), MCPServer::maxClients);
}

TEST(MCPServerVersions, theServerSpeaksFiveVersionsNewestFirst)
{
    // The comparison includes the order, so a new version has to go in front.
    EXPECT_EQ(
        std::vector<std::string_view>(MCPServer::protocolVersions.begin(), MCPServer::protocolVersions.end()),
        (std::vector<std::string_view> {
            "2026-07-28", "2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"}));
    EXPECT_EQ(MCPServer::serverName, "vellory");
    // The fallback cases for the stored port spell out this same number and have to change with
    // it.
    EXPECT_EQ(MCPServer::defaultPort, 8417);
}
