#pragma once

#include "mcp/server/HTTPRequest.h"
#include "mcp/server/HTTPResponse.h"
#include "platform/tasks/MainQueue.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

namespace vellory {

// Accepts HTTP/1.1 connections on 127.0.0.1 only, on a network thread of its own, and hands
// every complete request to the main queue; the response goes back to the connection on the
// network thread. Knows nothing of MCP. Used once: started, then stopped; a restart is a new
// listener.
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
    // Told on the main queue, and only while the listener exists: ready or failed (whichever
    // comes first, once; neither after stop), then stopped once stop has closed everything.
    using EventCallback = std::function<void(const Event&)>;

    struct Timing {
        std::chrono::milliseconds idleTimeout;
        // How long input is still read and thrown away after an error answer, so that closing
        // does not reset the connection before the peer has read the answer.
        std::chrono::milliseconds lingerTime;

        static Timing standard() { return {std::chrono::seconds(300), std::chrono::seconds(3)}; }
    };

    static constexpr std::size_t maxConnections = 64;

    // Starts the network thread; throws std::system_error when the platform refuses it.
    HTTPListener(MainQueue& mainQueue, std::uint16_t port, Handler handler, EventCallback onEvent,
        Timing timing = Timing::standard());
    // Stops, closing every connection, and waits for the network thread to end. Requests still
    // waiting on the main queue are then dropped without being handled.
    ~HTTPListener();
    HTTPListener(const HTTPListener&) = delete;
    HTTPListener& operator=(const HTTPListener&) = delete;

    // Binds and listens; the outcome arrives as an event. Only the first call does anything.
    void start();
    // Closes the listening socket and every connection, also one whose request is being handled
    // (its response is dropped). Returns at once; the work is done on the network thread.
    void stop();

    // The author-facing sentence for an error of listening on the port.
    static std::string failureMessage(const std::error_code& error, std::uint16_t port);

private:
    struct State;

    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace vellory
