// vellory-mcp as a client starts it: its options, its exit, and messages through its pipes to a
// server in this process.

#include "mcp/server/HTTPListener.h"
#include "platform/json/JSONValue.h"
#include "platform/tasks/ManualMainQueue.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <chrono>
#include <thread>

extern char** environ;

using namespace std::chrono_literals;
using namespace vellory;

namespace {

// vellory-mcp with its three standard streams on pipes, in a private home folder.
class Bridge {
public:
    // The environment passed in, plus the two folder variables, is all the child gets. Nothing is
    // inherited from the test process, so a token or URL set on the developer's machine cannot
    // change a result.
    explicit Bridge(std::vector<std::string> arguments, std::vector<std::string> environment = {})
    {
        int in[2], out[2], err[2];
        if (::pipe(in) || ::pipe(out) || ::pipe(err))
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        // The child must not keep the parent's ends. With the write end of its own input still
        // open, it would never see that input end.
        for (int fd : {in[1], out[0], err[0]})
            posix_spawn_file_actions_addclose(&actions, fd);
        // The program's own name comes first, as argv expects. The pointers gathered next refer
        // into these strings, so the vector must not change after this.
        arguments.insert(arguments.begin(), VELLORY_MCP);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // Both variables are added before the pointers are taken, because growing the vector could
        // move the strings.
        environment.push_back("HOME=" + home.path().string());
        environment.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        std::vector<char*> envp;
        for (auto& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        // The result is the error number itself; any value but zero means that no process was
        // started.
        if (posix_spawn(&pid_, VELLORY_MCP, &actions, nullptr, argv.data(), envp.data()) != 0)
            throw std::runtime_error("cannot start vellory-mcp");
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        // The parent keeps just its own three ends. Had it kept the child's write ends open,
        // reading the output would not come to an end when the child exits.
        input_ = in[1];
        output_ = out[0];
        errors_ = err[0];
    }
    ~Bridge()
    {
        // The input goes first, then a process that was not yet collected is killed and waited
        // for. This runs before the members are destroyed, so the process is gone before its home
        // folder.
        closeInput();
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(output_);
        ::close(errors_);
    }

    void send(std::string_view line)
    {
        // The line break ends the message. A pipe takes a large message in parts, so writing goes
        // on with the rest and blocks while the pipe is full. A failed write gives up silently,
        // and the test notices by the answer that does not come.
        std::string bytes = std::string(line) + "\n";
        for (std::string_view rest = bytes; !rest.empty();) {
            ssize_t written = ::write(input_, rest.data(), rest.size());
            if (written <= 0)
                return;
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    void closeInput()
    {
        // Marks the input as closed, so that the destructor may call this again after a test has
        // done so.
        if (input_ >= 0)
            ::close(std::exchange(input_, -1));
    }

    // The next line of standard output, or none within the limit.
    std::optional<std::string> line(std::chrono::milliseconds limit = 10s)
    {
        // One deadline covers all the reads, so output that trickles in without a line break
        // cannot stretch the limit.
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (auto end = out_.find('\n'); end != std::string::npos) {
                std::string line = out_.substr(0, end);
                // One read may bring several lines. What follows the first break stays in out_ for
                // the next call.
                out_.erase(0, end + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= 0ms || !readSome(output_, out_, left))
                return std::nullopt;
        }
    }

    // The exit status, once it exits within the limit.
    std::optional<int> exitStatus(std::chrono::milliseconds limit)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // Asks without blocking, so that the limit can be kept; a process still running gives
            // 0.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                // The process has been collected and its number may be given to another, so the
                // destructor must not kill it.
                pid_ = -1;
                // A process ended by a signal gives -1, which no normal exit status can be.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(1ms);
        }
        return std::nullopt;
    }

    std::string standardError()
    {
        std::string text;
        // Ends at the end of the stream or after 100 ms of silence, so it is meant for a process
        // that has exited or has nothing more to say.
        while (readSome(errors_, text, 100ms)) { }
        return text;
    }
    std::string standardOutput()
    {
        while (readSome(output_, out_, 100ms)) { }
        // Also hands over what line() had read but not returned, and leaves the buffer empty.
        return std::exchange(out_, {});
    }

    TemporaryFolder home;

private:
    // Waits once and reads once. False stands for a timeout, the end of the stream and an error
    // alike, so callers simply stop reading.
    static bool readSome(int descriptor, std::string& into, std::chrono::milliseconds limit)
    {
        pollfd waiting {descriptor, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(limit.count())) <= 0)
            return false;
        char buffer[65536];
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count <= 0)
            return false;
        into.append(buffer, static_cast<std::size_t>(count));
        return true;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int errors_ = -1;
    std::string out_;
};

// Help starts with this text, and a usage error repeats it after the message and a blank line.
const std::string usage
    = "Usage: vellory-mcp [--url <endpoint>] [--token <token>]\n\nConnects an MCP client over stdio to "
      "the Vellory app on this computer.\n";

// A port nothing listens on.
std::uint16_t closedPort()
{
    asio::io_context io;
    // Port 0 lets the system pick a free one. The acceptor is closed when the function returns, so
    // only the number is left.
    asio::ip::tcp::acceptor probe(io, {asio::ip::address_v4::loopback(), 0});
    return probe.local_endpoint().port();
}

} // namespace

TEST(BridgeProcess, helpAndUsageErrors)
{
    // Help wins over the bad URL before it, which alone would be a usage error as in the table
    // below.
    Bridge help({"--url", "ftp://x", "--help"});
    EXPECT_EQ(help.exitStatus(5s), 0);
    std::string shown = help.standardOutput();
    EXPECT_TRUE(shown.starts_with(usage)) << shown;
    EXPECT_NE(shown.find("VELLORY_MCP_TOKEN"), std::string::npos);

    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string message;
    };
    // An option at the end has no value to take. A URL variable that is set but empty is an error
    // too and does not count as unset. Plain http to another computer is refused even when a token
    // is given.
    for (const Case& c : std::vector<Case> {
             {{"-x"}, {}, "Unknown option -x."},
             {{"--url"}, {}, "--url needs a value."},
             {{"--token"}, {}, "--token needs a value."},
             {{"--url", "ftp://127.0.0.1/mcp"}, {}, "'ftp://127.0.0.1/mcp' is not an http URL."},
             {{}, {"VELLORY_MCP_URL="}, "'' is not an http URL."},
             {{"--url", "not a url"}, {}, "'not a url' is not an http URL."},
             {{"--url", "http://example.org/mcp", "--token", "t"}, {},
                 "'http://example.org/mcp' is not on this computer: use https there, and give its token with "
                 "--token or "
                 "VELLORY_MCP_TOKEN."},
         }) {
        Bridge bridge(c.arguments, c.environment);
        // The exit is awaited before anything is read. That works because the message is short
        // enough to wait in the pipe after the process has gone.
        EXPECT_EQ(bridge.exitStatus(5s), 64) << c.message;
        std::string error = bridge.standardError();
        EXPECT_TRUE(error.starts_with("vellory-mcp: " + c.message + "\n\n" + usage)) << error;
        EXPECT_TRUE(error.ends_with("\n"));
        EXPECT_EQ(bridge.standardOutput(), "");
    }
}

TEST(BridgeProcess, withTheApplicationDownTheBridgeAnswersAndEndsAtOnceWithItsInput)
{
    // What is timed is the bridge's own ending, not the leak check a sanitized build adds to it.
    Bridge bridge({"--url", "http://127.0.0.1:" + std::to_string(closedPort()) + "/mcp", "--token", "t"},
        {"ASAN_OPTIONS=detect_leaks=0"});
    // With nothing listening, the bridge has to answer this itself, and it repeats the protocol
    // version it was asked for.
    bridge.send(
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})");
    auto initialized = bridge.line();
    ASSERT_TRUE(initialized);
    JSONValue result = *JSONValue::parse(*initialized).find("result");
    EXPECT_EQ(*result.find("protocolVersion"), JSONValue("2025-06-18"));
    bridge.send(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"list_projects"}})");
    // The failure comes as a tool result marked isError, under the id of the request, and not as a
    // JSON-RPC error. The text is compared whole, so the order of the keys counts as well.
    EXPECT_EQ(bridge.line(),
        R"({"id":2,"jsonrpc":"2.0","result":{"content":[{"text":"Vellory is not running, or its MCP server is off. )"
        R"(Open the Vellory app and try again.","type":"text"}],"isError":true}})");

    // The watcher is waiting for the application now; the end of input ends everything at once.
    auto start = std::chrono::steady_clock::now();
    bridge.closeInput();
    // The limit is wider than the 200 ms checked next, so an ending that is merely slow fails on
    // its time and still shows its status.
    EXPECT_EQ(bridge.exitStatus(2s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
    std::string error = bridge.standardError();
    EXPECT_NE(
        error.find(
            "vellory-mcp: initialize answered by the bridge: Vellory is not running, or its MCP server is "
            "off. Open the Vellory app and try again.\n"),
        std::string::npos)
        << error;
    EXPECT_NE(error.find("vellory-mcp: tools/call answered by the bridge: "), std::string::npos);
}

TEST(BridgeProcess, aFourMegabyteMessagePassesBothWays)
{
    // An application that opens sessions and echoes every request's params as its result.
    ManualMainQueue queue;
    std::atomic<bool> pumping = true;
    // Zero until the listener reports the port it was given; atomic because the event and the
    // waiting loop may be on different threads.
    std::atomic<std::uint16_t> port = 0;
    HTTPListener listener(
        queue, 0,
        [](const HTTPRequest& request) {
            JSONValue message = JSONValue::parse(request.body);
            // A message without an id is a notification: it is accepted with an empty answer, as
            // there is no request to reply to.
            if (!message.find("id"))
                return HTTPResponse {202, {}, {}};
            JSONValue answer = JSONValue::Object {
                {"jsonrpc", "2.0"}, {"id", *message.find("id")}, {"result", *message.find("params")}};
            return HTTPResponse {
                200, {{"Mcp-Session-Id", "s"}, {"Content-Type", "application/json"}}, answer.compactText()};
        },
        [&](const HTTPListener::Event& event) { port = event.port; });
    listener.start();
    // The test thread blocks on the bridge's pipes below, so the listener's queue needs a thread
    // of its own to keep running.
    std::thread pump([&] {
        while (pumping)
            queue.waitAndRunPending(10ms);
    });
    // The URL cannot be built before the port is known.
    while (port == 0)
        std::this_thread::sleep_for(1ms);

    {
        // The token comes from the environment here, where the test above passes it as an option.
        Bridge bridge(
            {"--url", "http://127.0.0.1:" + std::to_string(port) + "/mcp"}, {"VELLORY_MCP_TOKEN=t"});
        bridge.send(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
        ASSERT_TRUE(bridge.line());
        std::string big(4'000'000, 'w');
        // Far more than one read or write on a pipe carries, so both the bridge and this test have
        // to put the message together from parts.
        bridge.send(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"text":")" + big + "\"}}");
        auto echoed = bridge.line();
        ASSERT_TRUE(echoed);
        // The 45 bytes are the JSON around the text: 33 up to and including "result": then 9 for
        // the opening of its object and text, and 3 to close them.
        EXPECT_EQ(echoed->size(), big.size() + 45);
        EXPECT_EQ(*JSONValue::parse(*echoed).find("result")->find("text")->stringValue(), big);
        bridge.closeInput();
        EXPECT_EQ(bridge.exitStatus(5s), 0);
    }
    // Cleared only after the bridge has gone, so its last requests are still served. The pump sees
    // the flag after its current wait, and the join keeps it from using the queue once that is
    // destroyed.
    pumping = false;
    pump.join();
}
