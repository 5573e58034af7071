#pragma once

#include "mcp/server/HTTPListener.h"
#include "mcp/server/MCPRouter.h"
#include "mcp/server/MCPServerInfo.h"
#include "platform/Observers.h"
#include "platform/tasks/MainQueue.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class UserDefaults;
class WorkerPool;

// The application's MCP endpoint: the author's MCP settings (kept in the user defaults, where
// vellory-mcp reads them too), the bearer token, the listener on 127.0.0.1 and the router behind
// it, and what the window shows of it: its state, the clients seen and the last request's time.
// Main thread only. Observers hear which property changed, and only when its value did.
class MCPServer {
public:
    struct State {
        enum class Kind { stopped, starting, running, unavailable };

        Kind kind = Kind::stopped;
        // running: the port listened on.
        std::uint16_t port = 0;
        // unavailable: what to tell the author.
        std::string message {};

        static State stopped() { return {}; }
        static State starting() { return {Kind::starting}; }
        static State running(std::uint16_t port) { return {Kind::running, port}; }
        static State unavailable(std::string message) { return {Kind::unavailable, 0, std::move(message)}; }

        friend bool operator==(const State&, const State&) = default;
    };

    struct Client {
        // As the client calls itself in its session (one line, at most 60 characters).
        std::string name;
        std::chrono::system_clock::time_point lastSeen;
        // Requests counted since the application started.
        std::int64_t requests = 0;

        friend bool operator==(const Client&, const Client&) = default;
    };

    enum class Property { state, isEnabled, port, token, clients, disabledTools, lastRequestAt };

    static constexpr std::uint16_t defaultPort = 8417;
    static constexpr std::string_view serverName = MCPServerInfo::serverName;
    static constexpr std::size_t maxClients = 20;
    // Every protocol version the server speaks, newest first.
    static constexpr const auto& protocolVersions = MCPServerInfo::supportedVersions;

    // Reads the settings from the defaults (none: defaults that are never saved, and a token that
    // lives only as long as this object). An explicit port wins over the stored one and is not
    // saved. Does not start listening.
    MCPServer(MainQueue& queue, const ToolRegistry& registry, UserDefaults* defaults,
        std::optional<std::uint16_t> explicitPort, std::string version);
    ~MCPServer();
    MCPServer(const MCPServer&) = delete;
    MCPServer& operator=(const MCPServer&) = delete;

    // Listens when enabled and not listening already; the outcome shows in the state.
    void start();
    // Closes the listener and every connection and ends every session.
    void stop();

    // The author's settings; each writes the defaults and throws FileError when they cannot be
    // written (the change itself is made all the same).
    void setEnabled(bool enabled);
    // Port 0 is refused (nothing happens): vellory-mcp could never find a server there.
    void setPort(std::uint16_t port);
    void setToolEnabled(const std::string& name, bool enabled);
    // A new token; every client must use it from now on, and open its session again.
    void regenerateToken();

    const State& state() const { return state_; }
    bool isEnabled() const { return isEnabled_; }
    std::uint16_t port() const { return port_; }
    const std::string& token() const { return token_; }
    // Most recently seen first.
    const std::vector<Client>& clients() const { return clients_; }
    const std::set<std::string, std::less<>>& disabledTools() const { return disabledTools_; }
    const std::optional<std::chrono::system_clock::time_point>& lastRequestAt() const
    {
        return lastRequestAt_;
    }

    // When a request is seen, for the clients' last-seen times; the system clock unless a host that
    // must draw the same on every run fixes it.
    void setClock(std::function<std::chrono::system_clock::time_point()> clock) { clock_ = std::move(clock); }

    bool isToolEnabled(std::string_view name) const { return !disabledTools_.contains(name); }
    bool isRunning() const { return state_.kind == State::Kind::running; }
    // http://127.0.0.1:<port>/mcp, with the port listened on while running, else the configured one.
    std::string endpoint() const;
    // The command line that adds this server to a command-line MCP client.
    std::string setupCommand() const;

    [[nodiscard]] Subscription subscribe(std::function<void(Property)> callback)
    {
        return observers_.subscribe(std::move(callback));
    }

    // 32 bytes of the secure random source in URL-safe Base64 without padding: 43 characters.
    static std::string makeToken();

    const MCPRouter& router() const { return *router_; }

private:
    void handleEvent(std::uint64_t generation, const HTTPListener::Event& event);
    void noteRequest(const std::string& clientName);
    void setState(State state);
    void writeSetting(const std::string& key, JSONValue value);

    MainQueue& queue_;
    UserDefaults* defaults_;
    State state_;
    bool isEnabled_ = true;
    std::uint16_t port_ = defaultPort;
    std::string token_;
    std::vector<Client> clients_;
    std::set<std::string, std::less<>> disabledTools_;
    std::optional<std::chrono::system_clock::time_point> lastRequestAt_;
    std::function<std::chrono::system_clock::time_point()> clock_ = [] { return std::chrono::system_clock::now(); };
    // Shared with the listener's request handler, which may run while the server is replacing it.
    std::shared_ptr<MCPRouter> router_;
    std::unique_ptr<HTTPListener> listener_;
    // Where the tools that run on a snapshot do their work; made with the first listener.
    std::unique_ptr<WorkerPool> workers_;
    // Counts starts and stops; a listener's event that carries an older count is ignored.
    std::uint64_t generation_ = 0;
    Observers<Property> observers_;
    // Lets callbacks the listener holds tell that the server is gone.
    std::shared_ptr<MCPServer*> self_;
};

} // namespace vellory
