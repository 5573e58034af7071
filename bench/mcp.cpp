// The MCP server: building the tools/list answer; tools/call list_projects from 8 keep-alive
// clients on a library holding the 150,000-word project, beside the official TypeScript SDK's own
// Streamable-HTTP server doing the same read of the same project file; and the HTTP listener with
// a handler that does nothing under wrk, beside nginx answering a static text on the same cores.
// The figures of the peers are taken in the same run and the ratios printed at the end.

#include "PeerProcess.h"
#include "mcp/server/BlockingClient.h"
#include "mcp/server/HTTPListener.h"
#include "mcp/server/MCPServer.h"
#include "model/file/ProjectFile.h"
#include "platform/tasks/ManualMainQueue.h"
#include "store/LibraryStore.h"
#include "store/LibrarySession.h"
#include "support/LargeProject.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

using namespace std::chrono_literals;
using namespace vellory;
using namespace vellory::testing;
using namespace vellory::bench;

namespace {

// The build has to define VELLORY_SOURCE_ROOT; the path leads to the script of the SDK's server.
const std::filesystem::path sourceRoot = VELLORY_SOURCE_ROOT;
// Filled by the benchmarks under names put together from text, and read by printRatios under the
// same names. A name changed in one place has to be changed in the other.
Figures figures;

// Waits for the peer's first line of output, which must carry the port: "listening on 40123" gives
// 40123. Anything else, such as an error message, ends up in the exception. The line is kept in a
// variable because the match points into it.
std::uint16_t listeningPort(Child& child)
{
    std::smatch match;
    std::string line = child.readLine();
    if (!std::regex_search(line, match, std::regex("listening on (\\d+)")))
        throw std::runtime_error("the peer did not start: " + line);
    return static_cast<std::uint16_t>(std::stoi(match[1]));
}

// Binding to port 0 makes the system choose a free port. The acceptor closes on return, so that
// the server about to start can bind the number itself.
std::uint16_t freePort()
{
    asio::io_context io;
    asio::ip::tcp::acceptor probe(io, {asio::ip::address_v4::loopback(), 0});
    return probe.local_endpoint().port();
}

// Process 0 means the calling thread. Threads it starts afterwards inherit the mask, while those
// already running keep theirs, so this has to come before the threads to be confined are created.
void pinTo(std::initializer_list<int> cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores)
        CPU_SET(core, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// Sets every bit instead of restoring a saved mask; the kernel disregards processors that don't
// exist.
void unpin()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core = 0; core < CPU_SETSIZE; ++core)
        CPU_SET(core, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// ---- tools/list ----

void toolsListBody(benchmark::State& state)
{
    ManualMainQueue queue;
    LibraryStore store(queue, std::vector<Project> {testdata::makeLargeProject()});
    // The second argument is the bearer token, which the authorization header of the requests
    // below has to repeat.
    MCPRouter router(ToolRegistry(store), "token", "1.0", {});
    // The request is handed over already parsed, so neither sockets nor HTTP parsing enter the
    // figure.
    HTTPRequest initialize {"POST", "/mcp", "HTTP/1.1",
        {{"host", "127.0.0.1"}, {"authorization", "Bearer token"}},
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"};
    HTTPRequest list = initialize;
    // The session has to be opened before the loop, as the list request carries its identifier.
    // Request headers are keyed in lower case here, while the answer's header is looked up as it
    // is written on the wire.
    list.headers["mcp-session-id"] = router.handle(initialize).headers["Mcp-Session-Id"];
    list.body = R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})";
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto response = router.handle(list);
        // Kept from the latest answer just for the label.
        bytes = response.body.size();
        benchmark::DoNotOptimize(response);
    }
    state.SetLabel(
        std::to_string(router.registry().tools().size()) + " tools, " + std::to_string(bytes) + " bytes");
}
BENCHMARK(toolsListBody)->Unit(benchmark::kMicrosecond);

// What one tools/call list_projects costs the main thread, from the parsed request to the answer's
// body: the router (gate, JSON-RPC intake, session), the registry's dispatch with its activity
// entry, and the tool's own work (argument 1) or a tool that does nothing (argument 0).
void toolsCallOnTheMainThread(benchmark::State& state)
{
    const bool listProjects = state.range(0) == 1;
    ManualMainQueue queue;
    LibraryStore store(queue, std::vector<Project> {testdata::makeLargeProject()});
    const LibrarySession session(store);
    ToolRegistry registry(store, std::nullopt, &session);
    // The conditional yields a registry by value: a copy of the full one, or one built from the
    // same kit with a single tool that returns an empty array. The difference between the two
    // figures is thus about what list_projects itself costs.
    MCPRouter router(listProjects
            ? registry
            : ToolRegistry(registry.kit(),
                {Tool {
                    .name = "noop",
                    .readOnly = true,
                    .handler = [](const ToolArguments&,
                                   const ToolContext&) { return ToolResult::json(JSONValue::Array {}); },
                }}),
        "token", "1.0", {});
    HTTPRequest initialize {"POST", "/mcp", "HTTP/1.1",
        {{"host", "127.0.0.1"}, {"authorization", "Bearer token"}},
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"};
    HTTPRequest call = initialize;
    call.headers["mcp-session-id"] = router.handle(initialize).headers["Mcp-Session-Id"];
    call.headers["mcp-protocol-version"] = "2025-11-25";
    // The first literal ends with an opening quote that the last one closes, giving
    // "name":"noop","arguments":{} for argument 0.
    call.body = std::string(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":")")
        + (listProjects ? "list_projects" : "noop") + R"(","arguments":{}}})";
    for (auto _ : state)
        benchmark::DoNotOptimize(router.handle(call));
    state.SetLabel(listProjects ? "list_projects, 150,000 words" : "a tool that does nothing");
}
BENCHMARK(toolsCallOnTheMainThread)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- tools/call list_projects from 4 to 25 keep-alive clients ----

struct LoadFigures {
    // Calls per second are summed over the clients; p50 and p99 are microseconds for a single
    // call.
    double callsPerSecond = 0;
    double p50 = 0;
    double p99 = 0;
};

// headerLines goes in directly before Content-Length, so it must be empty or end each of its lines
// with \r\n. The length is the body's size in bytes, and a wrong one would leave the peer waiting
// or upset the next request on the same connection.
std::string post(
    std::uint16_t port, const std::string& token, std::string_view body, std::string_view headerLines)
{
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nAuthorization: Bearer "
        + token + "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\n"
        + std::string(headerLines) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n"
        + std::string(body);
}

// Accepts the header name with or without capitals, since two different servers answer here. The
// identifier ends at the first character that is not a digit, a letter from a to f or a hyphen,
// which drops the line ending.
std::string sessionOf(const std::string& answer)
{
    std::smatch match;
    if (!std::regex_search(answer, match, std::regex("[Mm]cp-[Ss]ession-[Ii]d: ([0-9a-f-]+)")))
        throw std::runtime_error("no session: " + answer.substr(0, 300));
    return match[1];
}

// Each client is a thread with its own connection and session that sends its next call once the
// last is answered, so at most `clients` calls are under way at a time.
LoadFigures callsFromClients(
    int clients, std::uint16_t port, const std::string& token, std::chrono::seconds duration)
{
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<bool> failed = false;
    // Fixed before the threads start, so connecting and initializing use up a little of the time
    // that the rate is divided by.
    auto deadline = std::chrono::steady_clock::now() + duration;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            // Each thread gathers its own latencies and merges them at the end, so the mutex isn't
            // contended while calls are being timed.
            std::vector<double> mine;
            try {
                BlockingClient client(port);
                std::string session = sessionOf(client.exchange(post(port, token,
                    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
                    R"("capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})",
                    "")));
                std::string headers
                    = "Mcp-Session-Id: " + session + "\r\nMCP-Protocol-Version: 2025-06-18\r\n";
                // Built once, so that the loop times the exchange and not the putting together of
                // text.
                std::string call = post(port, token,
                    R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_projects","arguments":{}}})",
                    headers);
                // Tested between calls only: a call begun before the deadline is finished and
                // counted.
                while (std::chrono::steady_clock::now() < deadline) {
                    auto start = std::chrono::steady_clock::now();
                    std::string answer = client.exchange(call);
                    mine.push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                            .count());
                    // The tool's JSON travels as a string inside the JSON-RPC answer, so its
                    // quotes arrive with a backslash before them, and the search text includes
                    // those backslashes. The check comes after the clock has been read.
                    if (answer.find("\\\"words\\\":") == std::string::npos)
                        failed = true;
                }
            } catch (const std::exception& error) {
                // Caught inside the thread because an exception leaving a thread's function ends
                // the program. The flag carries the failure to the caller.
                std::cerr << "client: " << error.what() << "\n";
                failed = true;
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    // The threads use this function's locals by reference, and a std::thread destroyed while
    // joinable ends the program, so the joins come before the throw below.
    for (auto& thread : threads)
        thread.join();
    if (failed || latencies.empty())
        throw std::runtime_error("calls failed");
    std::sort(latencies.begin(), latencies.end());
    // With 1000 latencies p50 is element 500 and p99 element 990. The index stays below the size,
    // so with 100 calls or fewer p99 is simply the slowest one.
    return {static_cast<double>(latencies.size()) / static_cast<double>(duration.count()),
        latencies[latencies.size() / 2], latencies[latencies.size() * 99 / 100]};
}

// The server over a library in memory holding the project, on a main queue run by a thread of its
// own, as the application runs it.
struct ServedLibrary {
    explicit ServedLibrary(const Project& project, std::optional<std::filesystem::path> exports = {})
    {
        // The store and all that is built on it are created on the queue's own thread. The code
        // after this call dereferences server, so it relies on the task having finished.
        main.onMain([&] {
            store = std::make_unique<LibraryStore>(main.queue, std::vector<Project> {project});
            session = std::make_unique<LibrarySession>(*store);
            registry = std::make_unique<ToolRegistry>(*store, exports, session.get());
            // Port 0 lets the system choose; clients ask port() for the result, which is why the
            // constructor waits until the server runs.
            server = std::make_unique<MCPServer>(main.queue, *registry, nullptr, std::uint16_t(0), "1.0");
            server->start();
        });
        while (!server->isRunning())
            std::this_thread::sleep_for(1ms);
    }
    ~ServedLibrary()
    {
        // Torn down on the thread that created them, the server first because it was given a
        // reference to the registry.
        main.onMain([&] {
            server.reset();
            registry.reset();
            store.reset();
        });
    }
    std::uint16_t port() const { return server->state().port; }
    const std::string& token() const { return server->token(); }

    // Declared first and so destroyed last, because the store and the server were given a
    // reference to its queue.
    PumpedQueue main;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<LibrarySession> session;
    std::unique_ptr<ToolRegistry> registry;
    std::unique_ptr<MCPServer> server;
};

// The counters show a single benchmark, while the figures outlive it for the closing ratios: the
// name "sdk load 8" gives "sdk load 8 calls/s" and "sdk load 8 p99".
void report(benchmark::State& state, const std::string& name, const LoadFigures& load)
{
    state.counters["calls/s"] = load.callsPerSecond;
    state.counters["p50_us"] = load.p50;
    state.counters["p99_us"] = load.p99;
    figures.add(name + " calls/s", load.callsPerSecond);
    figures.add(name + " p99", load.p99);
}

void listProjectsFromClients(benchmark::State& state)
{
    const bool sdk = state.range(0) == 1;
    const int clients = static_cast<int>(state.range(1));
    const std::string load = " load " + std::to_string(clients);
    TemporaryFolder folder;
    Project project = testdata::makeLargeProject();
    for (auto _ : state) {
        if (sdk) {
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the node process opens it.
            std::ofstream(folder / "project.json") << ProjectFile::write(project);
            Child reference
                = Child::spawn({"node", (sourceRoot / "bench" / "sdk-reference-server.mjs").string(),
                    (folder / "project.json").string()});
            // Returns only once the peer has announced its port, so starting node doesn't count in
            // the load.
            auto port = listeningPort(reference);
            // The helper sends an Authorization header in each request, so this peer gets a
            // placeholder token.
            report(state, "sdk" + load, callsFromClients(clients, port, "none", 5s));
            reference.stop();
        } else {
            // Each run gets a library and server of its own. Starting them counts in the
            // benchmark's time, so the counters, not that time, are the result to read.
            ServedLibrary served(project);
            report(state, "vellory" + load, callsFromClients(clients, served.port(), served.token(), 5s));
        }
    }
    state.SetLabel((sdk ? "official SDK server (node)" : "Vellory") + load);
}
// Each load beside the SDK's right after it.
BENCHMARK(listProjectsFromClients)
    ->ArgsProduct({{0, 1}, {1, 4, 8, 10, 25, 64}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// ---- list_projects and the main queue while another client exports the book as PDF ----

// One client exports the 150,000-word book as PDF; meanwhile another calls list_projects over and
// over, and a task posted to the main queue every 5 ms, standing for the author's window, notes
// how long it waited to run. The same for 2 s without the export first, for the machine's floor.
// Each tick also goes, at the same moment, to a queue of its own that nothing else uses: how late
// that one runs is what the machine's load alone costs (a thread waiting for a processor), so
// that the main queue's own lateness is told apart from starvation.
void listProjectsBesideAnExport(benchmark::State& state)
{
    Project project = testdata::makeLargeProject();
    for (auto _ : state) {
        // Declared before the server so that the export folder outlives it.
        TemporaryFolder exports;
        ServedLibrary served(project, exports.path());
        PumpedQueue& main = served.main;
        const auto port = served.port();
        const std::string token = served.token();
        // Opens a session on the given connection and returns the header lines that later requests
        // on it need, each ending in \r\n as post requires.
        auto open = [&](BlockingClient& client) {
            std::string session = sessionOf(client.exchange(post(port, token,
                R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
                R"("capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})",
                "")));
            return "Mcp-Session-Id: " + session + "\r\nMCP-Protocol-Version: 2025-06-18\r\n";
        };

        BlockingClient lister(port);
        const std::string listCall = post(port, token,
            R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_projects","arguments":{}}})",
            open(lister));
        // Calls list_projects and ticks the main queue until `work` ends; the calls' p99 and the
        // longest wait of a tick, in microseconds.
        struct Lateness {
            double listP99 = 0;
            // The longest waits, in microseconds: of the main queue, of the unused queue, and the
            // longest by which the main queue's wait passed the unused one's at the same tick.
            double main = 0;
            double unused = 0;
            // The largest difference within one tick, not the difference between the two maxima.
            // Ticks of (100, 90) and (50, 5) give 100 for main, 90 for unused and 45 here, though
            // the maxima differ by only 10.
            double beyondUnused = 0;
        };
        // Three threads take part: one runs the work, one posts the ticks, and the calling thread
        // sends list_projects calls. The work's end clears `working`, which stops the other two.
        auto measure = [&](const std::function<void()>& work) {
            std::atomic<bool> working = true;
            // A fresh queue for each measurement, so nothing from an earlier one can delay it.
            PumpedQueue unused;
            // Each tick's waits on the two queues; -1 until it ran.
            using Tick = std::pair<std::atomic<double>, std::atomic<double>>;
            std::mutex ticksMutex;
            std::vector<std::shared_ptr<Tick>> ticks;
            std::thread worker([&] {
                work();
                working = false;
            });
            std::thread ticker([&] {
                while (working) {
                    // Shared between the list and the two posted tasks, so the tick lives until
                    // the last of them lets go. Its values are atomic because each queue writes
                    // from its own thread.
                    auto tick = std::make_shared<Tick>(-1.0, -1.0);
                    // Read once before both posts, so the two waits are counted from the same
                    // moment.
                    const auto posted = std::chrono::steady_clock::now();
                    auto waited = [posted] {
                        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - posted)
                            .count();
                    };
                    main.queue.post([tick, waited] { tick->first = waited(); });
                    unused.queue.post([tick, waited] { tick->second = waited(); });
                    {
                        std::lock_guard lock(ticksMutex);
                        ticks.push_back(tick);
                    }
                    std::this_thread::sleep_for(5ms);
                }
            });
            std::vector<double> latencies;
            // Checked between calls, so the last call may run on a little after the work has
            // ended.
            while (working) {
                const auto start = std::chrono::steady_clock::now();
                std::string answer = lister.exchange(listCall);
                latencies.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
                if (answer.find("\\\"words\\\":") == std::string::npos)
                    state.SkipWithError("list_projects failed");
            }
            worker.join();
            ticker.join();
            // An empty task behind the last tick on each queue: once it has run, so have the ticks
            // posted before it, and the values can be read without a -1 among them. The ticker has
            // to be joined first, or it could still post more.
            main.onMain([] {});
            unused.onMain([] {});
            Lateness lateness;
            // No lock is needed now, because the thread that added to the list has been joined.
            for (const auto& tick : ticks) {
                lateness.main = std::max(lateness.main, tick->first.load());
                lateness.unused = std::max(lateness.unused, tick->second.load());
                // Stays 0 if the main queue was not later than the unused one at any tick.
                lateness.beyondUnused = std::max(lateness.beyondUnused, tick->first.load() - tick->second.load());
            }
            std::sort(latencies.begin(), latencies.end());
            lateness.listP99 = latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100];
            return lateness;
        };

        // The same without the export first: what this machine gives when nothing else runs.
        const Lateness quiet = measure([] { std::this_thread::sleep_for(2s); });
        // Written on the worker thread and read here after measure has joined it, so these two
        // need no lock.
        std::string exported;
        double exportSeconds = 0;
        const Lateness beside = measure([&] {
            // A connection and session of its own, because the calling thread keeps using lister
            // while the export is waiting for its answer.
            BlockingClient client(port);
            const std::string headers = open(client);
            // Started after the session is open, so export_s covers the export call alone, while
            // the lateness figures also include the opening.
            const auto start = std::chrono::steady_clock::now();
            exported = client.exchange(post(port, token,
                R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"export_project",)"
                R"("arguments":{"format":"pdf"}}})",
                headers));
            exportSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        // The same escaped quotes as in the list check: an answer without a path counts as a
        // failed export.
        if (exported.find("\\\"path\\\":") == std::string::npos)
            state.SkipWithError(("the export failed: " + exported.substr(0, 400)).c_str());
        state.counters["quiet_list_p99_us"] = quiet.listP99;
        state.counters["quiet_main_wait_max_us"] = quiet.main;
        state.counters["export_s"] = exportSeconds;
        state.counters["list_p99_us"] = beside.listP99;
        state.counters["main_wait_max_us"] = beside.main;
        state.counters["unused_wait_max_us"] = beside.unused;
        state.counters["main_beyond_unused_max_us"] = beside.beyondUnused;
        // Stored a second time under the names that printRatios asks for; the counters above serve
        // only this benchmark's own output.
        figures.add("beside export p99", beside.listP99);
        figures.add("timer lateness max", beside.main);
        figures.add("unused timer lateness max", beside.unused);
        figures.add("timer lateness beyond unused max", beside.beyondUnused);
        figures.add("quiet p99", quiet.listP99);
        figures.add("quiet timer lateness max", quiet.main);
        figures.add("quiet unused timer lateness max", quiet.unused);
        figures.add("quiet timer lateness beyond unused max", quiet.beyondUnused);
    }
    state.SetLabel("PDF export of 150,000 words beside list_projects");
}
BENCHMARK(listProjectsBesideAnExport)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ---- the listener with a handler that does nothing, under wrk, beside nginx ----

constexpr std::string_view noOpBody = "ok\n";

// Runs the load generator for 3 seconds and returns the rate it prints.
double wrkRequestsPerSecond(std::uint16_t port, int connections)
{
    // wrk refuses to run with fewer connections than threads, so a single connection gets a single
    // thread.
    std::string threads = connections == 1 ? "1" : "2";
    // The load gets cores 2 and 3, apart from the servers on 0 and 1. A child inherits the mask of
    // the thread that starts it, and taskset replaces that, so this also holds while the caller is
    // pinned.
    Child wrk = Child::spawn({"taskset", "-c", "2,3", "wrk", "-t" + threads,
        "-c" + std::to_string(connections), "-d3s", "http://127.0.0.1:" + std::to_string(port) + "/"});
    // Reads until wrk closes its output, then collects the process and closes the pipe.
    std::string output = wrk.readAll();
    ::waitpid(wrk.pid, nullptr, 0);
    ::close(wrk.output);
    std::smatch match;
    // A rate that includes error answers or broken connections would mean nothing, so either one
    // rejects the whole run.
    if (!std::regex_search(output, match, std::regex("Requests/sec:\\s+([0-9.]+)"))
        || output.find("Non-2xx") != std::string::npos || output.find("Socket errors") != std::string::npos)
        throw std::runtime_error("wrk: " + output);
    return std::stod(match[1]);
}

Child startNginx(const std::filesystem::path& folder, std::uint16_t port)
{
    // With the daemon off, nginx stays the process that was spawned, so stopping the child stops
    // the server. Its pid, log and body paths lie in the temporary folder, and the high
    // keepalive_requests stops it from closing connections in the middle of a run. The stream
    // closes with this statement, before nginx reads the file.
    std::ofstream(folder / "nginx.conf")
        << "daemon off;\nworker_processes 2;\npid " << (folder / "nginx.pid").string() << ";\nerror_log "
        << (folder / "error.log").string()
        << ";\nevents { worker_connections 1024; }\n"
           "http {\n  access_log off;\n  keepalive_requests 100000000;\n"
           "  keepalive_timeout 300s;\n  default_type text/plain;\n"
           "  client_body_temp_path "
        << (folder / "body").string() << ";\n  server {\n    listen 127.0.0.1:" << port
        << ";\n    location / { return 200 \"ok\\n\"; }\n  }\n}\n";
    Child nginx = Child::spawn(
        {"taskset", "-c", "0,1", "nginx", "-p", folder.string(), "-c", (folder / "nginx.conf").string()});
    // nginx announces nothing, so connecting is the test for readiness. With 500 attempts and 10
    // ms between them it gets about 5 seconds before the exception below.
    for (int i = 0; i < 500; ++i) {
        try {
            // A new socket for each attempt, closed again when the block is left, so the probe
            // doesn't stay open during the measurement.
            asio::io_context io;
            asio::ip::tcp::socket socket(io);
            socket.connect({asio::ip::address_v4::loopback(), port});
            return nginx;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(10ms);
        }
    }
    throw std::runtime_error("nginx did not start");
}

void noOpListenerUnderWrk(benchmark::State& state)
{
    const int connections = static_cast<int>(state.range(0));
    const bool nginx = state.range(1) == 1;
    const std::string name = std::string(nginx ? "nginx" : "listener") + " c" + std::to_string(connections);
    for (auto _ : state) {
        double rate = 0;
        if (nginx) {
            TemporaryFolder folder;
            auto port = freePort();
            Child server = startNginx(folder.path(), port);
            rate = wrkRequestsPerSecond(port, connections);
            server.stop();
        } else {
            // The network thread and the main queue's thread get the same two cores as nginx.
            pinTo({0, 1});
            {
                // The inner block ends the listener and then its queue before the pinning is
                // lifted. Their threads are created after pinTo and so inherit its two cores.
                PumpedQueue main;
                // Set from the listener's event and read here, perhaps on different threads, hence
                // atomic; 0 means that no port has been reported yet. It is declared before the
                // listener because the callback refers to it.
                std::atomic<std::uint16_t> port = 0;
                HTTPListener listener(
                    main.queue, 0,
                    [](const HTTPRequest&) {
                        return HTTPResponse {200, {{"Content-Type", "text/plain"}}, std::string(noOpBody)};
                    },
                    [&](const HTTPListener::Event& event) { port = event.port; });
                listener.start();
                while (port == 0)
                    std::this_thread::sleep_for(1ms);
                rate = wrkRequestsPerSecond(port, connections);
            }
            // Without this, the main thread and what it starts later would stay on cores 0 and 1.
            unpin();
        }
        state.counters["requests/s"] = rate;
        // Each of the five repetitions adds a figure under the same name.
        figures.add(name, rate);
    }
    state.SetLabel(name);
}
BENCHMARK(noOpListenerUnderWrk)
    // Each connection count beside nginx's right after it, so that both meet the same load.
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Needs both sides of each pair to have been measured in this run, and its lists of client and
// connection counts have to match the registered arguments.
void printRatios()
{
    auto ratio = [](const std::string& a, const std::string& b) { return figures.ratio(a, b); };
    for (int clients : {1, 4, 8, 10, 25, 64}) {
        auto load = " load " + std::to_string(clients);
        // Above 1 in throughput means more calls served than by the SDK's server; below 1 in p99
        // means shorter waits. For example 6000 calls/s against 2000 prints 3x.
        std::cout << "tools/call list_projects, " << clients << " clients: Vellory/SDK throughput "
                  << ratio("vellory" + load + " calls/s", "sdk" + load + " calls/s") << "x, p99 "
                  << ratio("vellory" + load + " p99", "sdk" + load + " p99") << " of the SDK's\n";
    }
    std::cout << "while a PDF export runs: list_projects p99 " << figures.median("beside export p99")
              << " us; main-queue timer late by at most " << figures.median("timer lateness max")
              << " us, an unused queue ticked at the same moments by at most "
              << figures.median("unused timer lateness max") << " us, the main queue beyond the unused one by at most "
              << figures.median("timer lateness beyond unused max") << " us\n"
              << "without the export: list_projects p99 " << figures.median("quiet p99") << " us; timer late by at most "
              << figures.median("quiet timer lateness max") << " us, the unused queue's "
              << figures.median("quiet unused timer lateness max") << " us, beyond it "
              << figures.median("quiet timer lateness beyond unused max") << " us\n";
    // Compares requests per second, so 0.8x means that the listener reached 80 per cent of nginx's
    // rate.
    for (int connections : {1, 4, 8, 64}) {
        auto c = " c" + std::to_string(connections);
        std::cout << "no-op listener / nginx at " << connections
                  << " connection(s): " << ratio("listener" + c, "nginx" + c) << "x\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A peer that goes away must not end the benchmark.
    ::signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after the run because a ratio joins figures from separate benchmarks.
    printRatios();
    return 0;
}
