#include "bridge/BridgeMain.h"

#include "bridge/CurlBridgeTransport.h"
#include "bridge/LoopbackBridgeTransport.h"
#include "bridge/StdioBridge.h"
#include "platform/AppInfo.h"

#include <malloc.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

namespace {

const std::string usageText
    = "Usage: vellory-mcp [--url <endpoint>] [--token <token>]\n"
      "\n"
      "Connects an MCP client over stdio to the Vellory app on this computer.\n"
      "With no options it uses the port and token from Vellory > Settings, and follows "
      "them when they change.\n"
      "\n"
      "  --url <endpoint>   Another endpoint, such as http://127.0.0.1:9000/mcp (or "
      "VELLORY_MCP_URL).\n"
      "  --token <token>    Another token (or VELLORY_MCP_TOKEN, which other users cannot "
      "see; a token on the command line they can).";

// All of it, or as much as the descriptor takes; a failed write is given up on.
void writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The line and its line feed in one write, without copying the line (answers can be long); what
// a short write leaves goes out as writeAll sends it.
void writeLine(int descriptor, std::string_view line)
{
    iovec parts[2] = {{const_cast<char*>(line.data()), line.size()}, {const_cast<char*>("\n"), 1}};
    ssize_t written = 0;
    do
        written = ::writev(descriptor, parts, 2);
    while (written < 0 && errno == EINTR);
    if (written < 0)
        return;
    const auto sent = static_cast<std::size_t>(written);
    if (sent < line.size()) {
        writeAll(descriptor, line.substr(sent));
        writeAll(descriptor, "\n");
    } else if (sent == line.size()) {
        writeAll(descriptor, "\n");
    }
}

[[noreturn]] void failUsage(const std::string& message)
{
    writeAll(STDERR_FILENO, "vellory-mcp: " + message + "\n\n" + usageText + "\n");
    std::exit(64);
}

std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

int bridgeMain(int argc, char** argv)
{
    std::optional<std::string> urlText = environment("VELLORY_MCP_URL");
    std::optional<std::string> token = environment("VELLORY_MCP_TOKEN");
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--url") {
            if (++i == argc)
                failUsage("--url needs a value.");
            urlText = argv[i];
        } else if (argument == "--token") {
            if (++i == argc)
                failUsage("--token needs a value.");
            token = argv[i];
        } else if (argument == "-h" || argument == "--help") {
            writeAll(STDOUT_FILENO, usageText + "\n");
            return 0;
        } else {
            failUsage("Unknown option " + std::string(argument) + ".");
        }
    }

    std::optional<URL> url;
    if (urlText) {
        url = URL::parse(*urlText);
        if (!url || (url->scheme() != "http" && url->scheme() != "https") || !url->host())
            failUsage("'" + *urlText + "' is not an http URL.");
        // The token must not cross the network in the clear, nor go to a host nobody named it for.
        if (!url->isLoopback() && (!token || url->scheme() != "https"))
            failUsage("'" + *urlText
                + "' is not on this computer: use https there, and give its token with --token or "
                  "VELLORY_MCP_TOKEN.");
    }

    std::signal(SIGPIPE, SIG_IGN);
    // Each answer passes through buffers of its size that are freed right after. Kept in the heap
    // and not handed back to the system after every answer, they cost no page faults and no
    // flushes of the address translation caches; the heap stays at about the largest answer.
    ::mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    std::mutex outputLock;
    StdioBridge bridge([url, token] { return StdioBridge::Target::current(url, token); },
        std::make_shared<LoopbackBridgeTransport>(std::make_shared<CurlBridgeTransport>()),
        AppInfo::version(), std::chrono::seconds(2),
        [](const std::string& message) { writeAll(STDERR_FILENO, "vellory-mcp: " + message + "\n"); },
        [&outputLock](const std::string& line) {
            std::lock_guard lock(outputLock);
            writeLine(STDOUT_FILENO, line);
        });
    bridge.run(STDIN_FILENO);
    return 0;
}

} // namespace vellory
