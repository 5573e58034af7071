#pragma once

#include "mcp/server/HTTPListener.h"
#include "mcp/server/HTTPRequestParser.h"

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <deque>
#include <memory>
#include <vector>

namespace vellory {

// One accepted connection of an HTTPListener; lives on the listener's network thread and is
// touched only there. Reads, handles one request at a time (a pipelined one waits in the
// parser), answers, and closes on an error answer, on a request that asks to, on the peer's end
// of input, on the idle timeout, or when the listener stops. Every asynchronous completion holds
// the connection weakly and does nothing once it is gone.
class HTTPConnection : public std::enable_shared_from_this<HTTPConnection> {
public:
    // Hands a complete request to the listener, which later calls `respond` on this thread.
    using Dispatch = std::function<void(std::weak_ptr<HTTPConnection>, HTTPRequest)>;

    HTTPConnection(asio::ip::tcp::socket socket, HTTPListener::Timing timing, Dispatch dispatch,
        std::function<void()> onClose);

    void start();
    // The answer to the request last dispatched; dropped when the connection closed meanwhile.
    void respond(const HTTPResponse& response);
    // Idempotent; nothing is read or sent afterwards.
    void close();

private:
    enum class AfterSend { nothing, linger, nextRequest };
    struct Outgoing {
        std::shared_ptr<const std::string> bytes;
        AfterSend after;
    };

    void receive();
    void didReceive(std::error_code error, std::size_t count);
    void process();
    void send(std::string bytes, AfterSend after);
    void writeNext();
    void didWrite(std::error_code error);
    void linger();
    void drain(std::int64_t budget);
    void armIdleTimer();
    void cancelIdleTimer();

    asio::ip::tcp::socket socket_;
    asio::steady_timer idleTimer_;
    asio::steady_timer lingerTimer_;
    HTTPListener::Timing timing_;
    Dispatch dispatch_;
    std::function<void()> onClose_;
    HTTPRequestParser parser_ {
        HTTPRequestParser::connectionMaxHeaderBytes, HTTPRequestParser::connectionMaxBodyBytes};
    // Shared with the read in flight, which may outlive the connection.
    std::shared_ptr<std::vector<char>> readBuffer_;
    std::deque<Outgoing> outgoing_;
    bool writing_ = false;
    bool peerFinished_ = false;
    bool closed_ = false;
    bool closeAfterResponse_ = false;
    // Tells a timer that fired just before it was re-armed or cancelled that it is stale.
    std::uint64_t idleTimerGeneration_ = 0;
};

} // namespace vellory
