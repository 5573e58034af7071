// vellory-mcp's overhead: 1,000 sequential tools/call round trips through the bridge, started once
// and finding the application through the settings file as a desktop client leaves it to, beside
// the same calls made straight to the server over one keep-alive connection. Like with like: the
// direct calls go through the bridge's own transport (and through libcurl) with the headers the
// bridge sends; the same calls over a raw socket, and lines only echoed by `cat` through the same
// kind of pipes, show the floor and what the two extra process hops alone cost. The peer that says
// what a bridge can cost at best is a relay that only copies lines: this program started again
// with --relay, which posts each line of its input as it stands on one kept connection and writes
// each answer's body back as a line, through the same pipes as vellory-mcp.

#include "PeerProcess.h"
#include "bridge/CurlBridgeTransport.h"
#include "bridge/LoopbackBridgeTransport.h"
#include "bridge/StdioBridge.h"
#include "mcp/server/BlockingClient.h"
#include "mcp/server/MCPServer.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/SampleProject.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <iostream>
#include <map>

using namespace vellory;
using namespace vellory::bench;
using namespace vellory::testing;

namespace {

constexpr int calls = 1000;
const std::string call
    = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_projects","arguments":{}}})";
// The longest answer the server gives every client (about 51 KB).
const std::string listTools = R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})";

// Argument 0: tools/call list_projects; 1: tools/list.
const std::string& message(const benchmark::State& state)
{
    return state.range(0) == 1 ? listTools : call;
}
std::string suffix(const benchmark::State& state)
{
    return state.range(0) == 1 ? " tools/list" : " list_projects";
}
const std::string initialize
    = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25",)"
      R"("capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})";
Figures seconds;

// A server on the main queue of a thread of its own, over the sample library, and the settings
// file that tells vellory-mcp its port and token.
struct Server {
    Server()
    {
        main.onMain([this] {
            store = std::make_unique<LibraryStore>(main.queue, std::vector<Project> {lighthouseProject()});
            registry = std::make_unique<ToolRegistry>(*store);
            server = std::make_unique<MCPServer>(main.queue, *registry, nullptr, std::uint16_t(0), "1.0");
            server->start();
        });
        while (!server->isRunning())
            std::this_thread::sleep_for(1ms);
        UserDefaults settings(config / "vellory" / "app.vellory.Vellory.json");
        settings.set("mcpPort", port());
        settings.set("mcpToken", token());
    }
    ~Server()
    {
        main.onMain([this] {
            server.reset();
            registry.reset();
            store.reset();
        });
    }
    std::uint16_t port() const { return server->state().port; }
    const std::string& token() const { return server->token(); }
    std::string endpoint() const { return server->endpoint(); }

    PumpedQueue main;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<ToolRegistry> registry;
    std::unique_ptr<MCPServer> server;
    TemporaryFolder config;
};

void record(const benchmark::State& state, const std::string& name, std::chrono::steady_clock::duration spent)
{
    seconds.add(name, std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations()));
}

// Argument 1: 0 through libcurl, 1 through the bridge's own transport (its loopback connection).
void directCalls(benchmark::State& state)
{
    const bool loopback = state.range(1) == 1;
    Server server;
    std::unique_ptr<BridgeTransport> transport = std::make_unique<CurlBridgeTransport>();
    if (loopback)
        transport = std::make_unique<LoopbackBridgeTransport>(std::move(transport));
    HTTPClientRequest request {.method = "POST",
        .url = server.endpoint(),
        .headers = {{"Content-Type", "application/json"}, {"Accept", "application/json, text/event-stream"},
            {"Authorization", "Bearer " + server.token()}},
        .body = initialize};
    auto opened = transport->send(request);
    request.headers.emplace_back("Mcp-Session-Id", opened.header("Mcp-Session-Id").value_or(""));
    request.headers.emplace_back("MCP-Protocol-Version", "2025-11-25");
    request.body = message(state);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i)
            benchmark::DoNotOptimize(transport->send(request));
    }
    const std::string name = loopback ? "loopback" : "libcurl";
    record(state, name + suffix(state), std::chrono::steady_clock::now() - start);
    state.SetLabel("1,000 calls over HTTP with keep-alive, " + name + "," + suffix(state));
}
BENCHMARK(directCalls)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void directOverASocket(benchmark::State& state)
{
    Server server;
    BlockingClient client(server.port());
    auto post = [&](std::string_view body, const std::string& headers) {
        return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + server.token()
            + "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\n"
            + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
    };
    std::string opened = client.exchange(post(initialize, ""));
    std::string request
        = post(call, "Mcp-Session-Id: " + opened.substr(opened.find("Mcp-Session-Id: ") + 16, 36) + "\r\n");
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i)
            benchmark::DoNotOptimize(client.exchange(request));
    }
    record(state, "socket list_projects", std::chrono::steady_clock::now() - start);
    state.SetLabel("1,000 calls over HTTP with keep-alive, raw socket");
}
BENCHMARK(directOverASocket)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void throughBridge(benchmark::State& state)
{
    Server server;
    // A desktop client finds a settings file written long before; one just written is read
    // again for every request until its time stamps can tell a further change apart.
    std::this_thread::sleep_for(2100ms);
    Child bridge = Child::spawn({VELLORY_MCP}, true, {"XDG_CONFIG_HOME=" + server.config.path().string()});
    bridge.writeLine(initialize);
    if (bridge.readLine().find("\"result\"") == std::string::npos)
        state.SkipWithError("the bridge did not open a session");
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i) {
            bridge.writeLine(message(state));
            benchmark::DoNotOptimize(bridge.readLine());
        }
    }
    record(state, "bridge" + suffix(state), std::chrono::steady_clock::now() - start);
    auto used = bridge.stop();
    // Its start and the session's opening included: a bound on its processor time per call.
    state.counters["bridge_cpu_us_per_call"] = std::chrono::duration<double, std::micro>(used).count()
        / static_cast<double>(state.iterations() * calls);
    state.SetLabel("1,000 calls through vellory-mcp," + suffix(state));
}
BENCHMARK(throughBridge)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The relay that only copies lines: one kept connection to the server, no settings, no checks,
// no copies beyond what the sockets and pipes need.
int relayLines(std::uint16_t port, const std::string& token, const std::string& session)
{
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return 1;
    const std::string fixed = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
        + "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\nAuthorization: Bearer "
        + token + "\r\nMcp-Session-Id: " + session + "\r\nMCP-Protocol-Version: 2025-11-25\r\nContent-Length: ";
    std::string input, answer;
    std::vector<char> chunk(256 * 1024);
    for (;;) {
        std::size_t end;
        while ((end = input.find('\n')) == std::string::npos) {
            const ssize_t count = ::read(STDIN_FILENO, chunk.data(), chunk.size());
            if (count <= 0)
                return 0;
            input.append(chunk.data(), static_cast<std::size_t>(count));
        }
        const std::string head = fixed + std::to_string(end) + "\r\n\r\n";
        iovec request[2] = {{const_cast<char*>(head.data()), head.size()}, {input.data(), end}};
        if (::writev(connection, request, 2) != static_cast<ssize_t>(head.size() + end))
            return 1;
        input.erase(0, end + 1);
        std::size_t headEnd, length = 0;
        while ((headEnd = answer.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t count = ::recv(connection, chunk.data(), chunk.size(), 0);
            if (count <= 0)
                return 1;
            answer.append(chunk.data(), static_cast<std::size_t>(count));
        }
        if (auto at = answer.find("Content-Length: "); at < headEnd)
            length = std::stoul(answer.substr(at + 16));
        while (answer.size() < headEnd + 4 + length) {
            const ssize_t count = ::recv(connection, chunk.data(), chunk.size(), 0);
            if (count <= 0)
                return 1;
            answer.append(chunk.data(), static_cast<std::size_t>(count));
        }
        iovec line[2] = {{answer.data() + headEnd + 4, length}, {const_cast<char*>("\n"), 1}};
        if (::writev(STDOUT_FILENO, line, 2) != static_cast<ssize_t>(length + 1))
            return 1;
        answer.erase(0, headEnd + 4 + length);
    }
}

std::string self;

// The same calls through the line-copying relay, in a session opened for it.
void throughRelay(benchmark::State& state)
{
    Server server;
    BlockingClient client(server.port());
    const std::string opened = client.exchange("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
        + server.token() + "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\n"
        + "Content-Length: " + std::to_string(initialize.size()) + "\r\n\r\n" + initialize);
    const std::string session = opened.substr(opened.find("Mcp-Session-Id: ") + 16, 36);
    Child relay = Child::spawn({self, "--relay", std::to_string(server.port()), server.token(), session}, true);
    relay.writeLine(message(state));
    if (relay.readLine().find("\"result\"") == std::string::npos)
        state.SkipWithError("the relay got no answer");
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i) {
            relay.writeLine(message(state));
            benchmark::DoNotOptimize(relay.readLine());
        }
    }
    record(state, "relay" + suffix(state), std::chrono::steady_clock::now() - start);
    auto used = relay.stop();
    state.counters["relay_cpu_us_per_call"] = std::chrono::duration<double, std::micro>(used).count()
        / static_cast<double>(state.iterations() * calls);
    state.SetLabel("1,000 calls through a relay that only copies lines," + suffix(state));
}
BENCHMARK(throughRelay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The pipes' share of that relay: the request's line one way and, for the
// answer's way back, a line as long as the answer.
void echoedThroughPipes(benchmark::State& state)
{
    Child echo = Child::spawn({"cat"}, true);
    Child back = Child::spawn({"cat"}, true);
    std::string answer;
    {
        Server server;
        CurlBridgeTransport transport;
        HTTPClientRequest request {.method = "POST",
            .url = server.endpoint(),
            .headers = {{"Content-Type", "application/json"},
                {"Accept", "application/json, text/event-stream"}, {"Authorization", "Bearer " + server.token()}},
            .body = initialize};
        auto opened = transport.send(request);
        request.headers.emplace_back("Mcp-Session-Id", opened.header("Mcp-Session-Id").value_or(""));
        request.headers.emplace_back("MCP-Protocol-Version", "2025-11-25");
        request.body = message(state);
        answer = transport.send(request).body;
    }
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i) {
            echo.writeLine(message(state));
            benchmark::DoNotOptimize(echo.readLine());
            back.writeLine(answer);
            benchmark::DoNotOptimize(back.readLine());
        }
    }
    record(state, "echo" + suffix(state), std::chrono::steady_clock::now() - start);
    back.stop();
    echo.stop();
    state.SetLabel("1,000 request and answer lines through cat's pipes," + suffix(state));
}
BENCHMARK(echoedThroughPipes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// What looking at the settings costs each request: with a settings file written long before
// (argument 1), and with one just written, which is read and parsed every time (argument 0).
void settingsLookup(benchmark::State& state)
{
    TemporaryFolder config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    UserDefaults(UserDefaults::standardPath()).set("mcpPort", 9000);
    if (state.range(0) == 1)
        std::this_thread::sleep_for(2100ms);
    for (auto _ : state)
        benchmark::DoNotOptimize(StdioBridge::Target::current(std::nullopt, std::nullopt));
    ::unsetenv("XDG_CONFIG_HOME");
    state.SetLabel(state.range(0) == 1 ? "settled file" : "file just written");
}
BENCHMARK(settingsLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string_view(argv[1]) == "--relay")
        return relayLines(static_cast<std::uint16_t>(std::stoi(argv[2])), argv[3], argv[4]);
    self = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string method : {" list_projects", " tools/list"}) {
        const std::string name = method.substr(1);
        for (const std::string transport : {"libcurl", "loopback"})
            std::cout << "\n" << name << ": through vellory-mcp / direct with " << transport << ": "
                      << seconds.ratio("bridge" + method, transport + method) << "x";
        std::cout << "\n" << name << ": through vellory-mcp / through the line-copying relay: "
                  << seconds.ratio("bridge" + method, "relay" + method) << "x\n"
                  << name << ": through the line-copying relay / direct with loopback: "
                  << seconds.ratio("relay" + method, "loopback" + method) << "x\n";
    }
    std::cout << "list_projects: through vellory-mcp / direct over a raw socket: "
              << seconds.ratio("bridge list_projects", "socket list_projects") << "x\n";
    return 0;
}
