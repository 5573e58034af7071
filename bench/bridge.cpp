// vellory-mcp's overhead: 1,000 sequential tools/call round trips through the bridge's pipes,
// beside the same calls made straight to the server over one keep-alive HTTP connection.

#include "PeerProcess.h"
#include "mcp/server/BlockingClient.h"
#include "mcp/server/MCPServer.h"
#include "mcp/server/ServerTestSupport.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <regex>

using namespace vellory;
using namespace vellory::bench;
using namespace vellory::testing;

namespace {

constexpr int calls = 1000;
const std::string call
    = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_projects","arguments":{}}})";
std::map<std::string, double> seconds;

// A server on the main queue of a thread of its own, over the sample library.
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

    PumpedQueue main;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<ToolRegistry> registry;
    std::unique_ptr<MCPServer> server;
};

void record(const benchmark::State& state, const std::string& name, std::chrono::steady_clock::duration spent)
{
    seconds[name] = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
}

void direct(benchmark::State& state)
{
    Server server;
    BlockingClient client(server.port());
    auto post = [&](std::string_view body, const std::string& headers) {
        return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + server.server->token()
            + "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\n"
            + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
    };
    std::string opened
        = client.exchange(post(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})", ""));
    std::string request
        = post(call, "Mcp-Session-Id: " + opened.substr(opened.find("Mcp-Session-Id: ") + 16, 36) + "\r\n");
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i)
            benchmark::DoNotOptimize(client.exchange(request));
    }
    record(state, "direct", std::chrono::steady_clock::now() - start);
    state.SetLabel("1,000 calls over HTTP with keep-alive");
}
BENCHMARK(direct)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void throughBridge(benchmark::State& state)
{
    Server server;
    Child bridge
        = Child::spawn({VELLORY_MCP, "--url", "http://127.0.0.1:" + std::to_string(server.port()) + "/mcp"},
            true, {"VELLORY_MCP_TOKEN=" + server.server->token()});
    bridge.writeLine(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})");
    if (bridge.readLine().find("\"result\"") == std::string::npos)
        state.SkipWithError("the bridge did not open a session");
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i) {
            bridge.writeLine(call);
            benchmark::DoNotOptimize(bridge.readLine());
        }
    }
    record(state, "bridge", std::chrono::steady_clock::now() - start);
    bridge.stop();
    state.SetLabel("1,000 calls through vellory-mcp");
}
BENCHMARK(throughBridge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (seconds.contains("direct") && seconds.contains("bridge") && seconds["direct"] > 0)
        std::cout << "\nthrough vellory-mcp / direct: " << seconds["bridge"] / seconds["direct"] << "x\n";
    return 0;
}
