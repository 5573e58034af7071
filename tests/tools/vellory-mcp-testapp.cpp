// vellory-mcp-testapp --library DIR --port N --token T [--settings FILE]: the application's MCP
// side without its window, for tests that drive the server from outside (the official SDK,
// vellory-mcp). It opens the library folder (a new one gets the sample project, open as in the
// app), writes the port and token into the settings file and serves on 127.0.0.1 from a main-queue
// loop. Port 0 listens on any free port.
//
// The settings file is the one given, which a test running vellory-mcp points at the file the
// bridge reads (${XDG_CONFIG_HOME}/vellory/app.vellory.Vellory.json of the test's own folder).
// Without one it is a file in a private temporary folder removed at the end: run by hand on a
// desktop, the program never replaces the author's own token.
//
// It prints "listening on <port>" each time the server is ready and "unavailable: <why>" when it
// cannot listen. SIGUSR1 stops the server and starts it again, which ends every session; SIGTERM
// and SIGINT save and exit. With --list-tools in place of the port and token it prints the names
// of the registry's tools, one a line, in their order, and exits. Never installed.

#include "mcp/server/MCPServer.h"
#include "mcp/tools/ToolRegistry.h"
#include "platform/tasks/ManualMainQueue.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"
#include "store/LibrarySession.h"
#include "store/ProjectStorage.h"
#include "store/SampleData.h"
#include "support/TemporaryFolder.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace vellory;

std::atomic<bool> quitRequested = false;
std::atomic<bool> restartRequested = false;

void onSignal(int signal)
{
    if (signal == SIGUSR1)
        restartRequested = true;
    else
        quitRequested = true;
}

int usage()
{
    std::cerr << "usage: vellory-mcp-testapp --library DIR (--port N --token T [--settings FILE] | "
                 "--list-tools)\n";
    return 64;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::string> library, token, settings;
    std::optional<std::uint16_t> port;
    bool listTools = argc == 4 && std::string_view(argv[3]) == "--list-tools";
    for (int i = 1; i + 1 < argc - (listTools ? 1 : 0); i += 2) {
        std::string_view option = argv[i], value = argv[i + 1];
        if (option == "--library") {
            library = value;
        } else if (option == "--settings") {
            settings = value;
        } else if (option == "--token") {
            token = value;
        } else if (option == "--port") {
            std::uint16_t number = 0;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (error != std::errc() || end != value.data() + value.size())
                return usage();
            port = number;
        } else {
            return usage();
        }
    }
    if (!library || (!listTools && (argc % 2 == 0 || !port || !token)))
        return usage();

    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGUSR1})
        sigaction(signal, &action, nullptr);

    ManualMainQueue queue;
    LibraryStore store(queue, ProjectStorage(*library), {SampleData::project()});
    if (store.loadError())
        std::cerr << "vellory-mcp-testapp: " << *store.loadError() << "\n";
    // Open on the first project, as the app opens.
    const LibrarySession session(store);
    const ToolRegistry registry(store, std::nullopt, &session);
    if (listTools) {
        for (const Tool& tool : registry.tools())
            std::cout << tool.name << "\n";
        return 0;
    }

    std::optional<TemporaryFolder> settingsFolder;
    if (!settings) {
        settingsFolder.emplace();
        settings = (settingsFolder->path() / "app.vellory.Vellory.json").string();
    }
    UserDefaults defaults(*settings);
    defaults.set("mcpToken", *token);
    defaults.set("mcpEnabled", true);
    if (*port != 0)
        defaults.set("mcpPort", static_cast<int>(*port));

    MCPServer server(queue, registry, &defaults, *port, "0.1.0");
    auto subscription = server.subscribe([&server](MCPServer::Property property) {
        if (property != MCPServer::Property::state)
            return;
        if (server.isRunning())
            std::cout << "listening on " << server.state().port << std::endl;
        else if (server.state().kind == MCPServer::State::Kind::unavailable)
            std::cout << "unavailable: " << server.state().message << std::endl;
    });
    server.start();

    // The queue's clock follows the real one, so the store's delayed saves happen as in the app.
    auto last = std::chrono::steady_clock::now();
    while (!quitRequested) {
        queue.waitAndRunPending(std::chrono::milliseconds(50));
        auto now = std::chrono::steady_clock::now();
        queue.advance(now - last);
        last = now;
        if (restartRequested.exchange(false)) {
            server.stop();
            server.start();
        }
    }

    server.stop();
    store.flushDirty();
    if (store.storageError()) {
        std::cerr << "vellory-mcp-testapp: " << *store.storageError() << "\n";
        return 1;
    }
    return 0;
}
