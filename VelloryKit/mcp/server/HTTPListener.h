#pragma once

#include "mcp/server/HTTPRequest.h"
#include "mcp/server/HTTPResponse.h"
#include "platform/tasks/MainQueue.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace vellory {

class HTTPConnection;

// The way back to the connection of one request, for a handler that answers later. Copies share
// the one answer; only the first counts.
class HTTPReply {
public:
    struct Route;

    HTTPReply() = default;
    explicit HTTPReply(std::shared_ptr<Route> route)
        : route_(std::move(route))
    {
    }

    // Sends the answer, or drops it when the connection closed or the listener stopped
    // meanwhile. Main queue only.
    void send(HTTPResponse response) const;
    // The connection is closed (its client went away, or the listener stopped): an answer
    // would go nowhere. Any thread.
    bool isCancelled() const;
    // A reply that leads nowhere, as for a request handled outside a listener.
    bool isConnected() const { return route_ != nullptr; }

private:
    std::shared_ptr<Route> route_;
};

// Accepts HTTP/1.1 connections on 127.0.0.1 only, on network threads of its own (one context,
// each connection on a strand of its own), and hands every complete request to the main queue,
// one task per request in the order they came; the response goes back to the connection on its
// strand. Knows nothing of MCP. Used once: started, then stopped; a restart is a new listener.
//
// At most `maxConnections` are open. When a new one comes at the limit, room is made by closing
// the connection opened earliest that has not yet made an authenticated request (authenticateBy),
// and only when there is none, the authenticated connection idle longest since its last answer; a
// request in progress is never cut off, and only when every connection has one is the new one
// refused. So a flood of new sockets never takes a working client's kept connection. While the
// listener is at its limit, a connection not authenticated yet that has not sent a complete request
// head within `headTimeout` of opening or of its last answer is closed.
class HTTPListener {
public:
    struct Event {
        enum class Kind { ready, failed, stopped };

        Kind kind;
        std::uint16_t port = 0; // ready: the port listened on
        std::string message; // failed: what to tell the author

        static Event ready(std::uint16_t port) { return {Kind::ready, port, {}}; }
        static Event failed(std::string message) { return {Kind::failed, 0, std::move(message)}; }
        static Event stopped() { return {Kind::stopped, 0, {}}; }

        bool operator==(const Event&) const = default;
    };

    // Answers one request; runs on the main queue. Should it throw, the client gets a 500 answer
    // holding a JSON-RPC error and the connection goes on.
    using Handler = std::function<HTTPResponse(const HTTPRequest&)>;
    // As Handler, but may answer later instead: it then returns nothing and sends the answer
    // through the reply, on the main queue. The connection reads nothing further until then.
    using DeferringHandler = std::function<std::optional<HTTPResponse>(const HTTPRequest&, const HTTPReply&)>;
    // Answers a request on the network thread that read it, when it can be answered there alone;
    // none sends it to the main queue as usual. Called on several network threads at once.
    using NetworkHandler = std::function<std::optional<HTTPResponse>(const HTTPRequest&)>;
    // Whether a request carries a known client's credentials. Called on several network threads at
    // once.
    using Authenticator = std::function<bool(const HTTPRequest&)>;
    // Told on the main queue, and only while the listener exists: ready or failed (whichever
    // comes first, once; neither after stop), then stopped once stop has closed everything.
    using EventCallback = std::function<void(const Event&)>;

    struct Timing {
        std::chrono::milliseconds idleTimeout;
        // How long input is still read and thrown away after an error answer, so that closing
        // does not reset the connection before the peer has read the answer.
        std::chrono::milliseconds lingerTime;
        // How long a connection may take to send a request head while the listener is full.
        std::chrono::milliseconds headTimeout = std::chrono::seconds(10);

        static Timing standard()
        {
            return {std::chrono::seconds(300), std::chrono::seconds(3), std::chrono::seconds(10)};
        }
    };

    static constexpr std::size_t maxConnections = 64;

    // Starts the network threads; throws std::system_error when the platform refuses them.
    HTTPListener(MainQueue& mainQueue, std::uint16_t port, Handler handler, EventCallback onEvent,
        Timing timing = Timing::standard());
    HTTPListener(MainQueue& mainQueue, std::uint16_t port, DeferringHandler handler, EventCallback onEvent,
        Timing timing = Timing::standard());
    // Stops, closing every connection, and waits for the network threads to end. Requests still
    // waiting on the main queue are then dropped without being handled.
    ~HTTPListener();
    HTTPListener(const HTTPListener&) = delete;
    HTTPListener& operator=(const HTTPListener&) = delete;

    // Binds and listens; the outcome arrives as an event. Only the first call does anything.
    void start();
    // Before start: requests the handler answers never wait for the main queue. They are still
    // answered one at a time per connection, in the order they came.
    void answerOnNetworkThreads(NetworkHandler handler);
    // Before start: a connection counts as authenticated once it has made a request the check
    // accepts. Without a check none does.
    void authenticateBy(Authenticator check);
    // Closes the listening socket and every connection, also one whose request is being handled
    // (its response is dropped). Returns at once; the work is done on the network threads.
    void stop();

    // The author-facing sentence for an error of listening on the port.
    static std::string failureMessage(const std::error_code& error, std::uint16_t port);
    // How many network threads a listener runs: as many as the cores this process may use, at
    // most 4.
    static unsigned networkThreadCount();

private:
    struct State;
    friend class HTTPReply;
    friend struct HTTPReply::Route;

    std::shared_ptr<State> state_;
    std::vector<std::thread> threads_;
};

} // namespace vellory
