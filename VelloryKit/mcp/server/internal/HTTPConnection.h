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
    void respond(HTTPResponse response);
    // Idempotent; nothing is read or sent afterwards.
    void close();

private:
    enum class AfterSend { nothing, linger, nextRequest };
    // Head and body go out in one gathered write, so the body is never copied.
    struct Outgoing {
        std::string head;
        std::string body;
        AfterSend after;
    };

    void receive();
    void didReceive(std::error_code error, std::size_t count);
    void process();
    void send(HTTPResponse response, bool closing, AfterSend after);
    void queue(Outgoing outgoing);
    void writeNext();
    void didWrite(std::error_code error);
    void linger();
    void drain(std::int64_t budget);
    void waitForInput();
    void armIdleTimer(std::chrono::steady_clock::duration after);
    void idleTimerFired();

    // Declared before the socket, so that the buffers of a read or write in flight outlive it.
    std::vector<char> readBuffer_;
    std::deque<Outgoing> outgoing_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer idleTimer_;
    asio::steady_timer lingerTimer_;
    HTTPListener::Timing timing_;
    Dispatch dispatch_;
    std::function<void()> onClose_;
    HTTPRequestParser parser_ {
        HTTPRequestParser::connectionMaxHeaderBytes, HTTPRequestParser::connectionMaxBodyBytes};
    bool writing_ = false;
    bool peerFinished_ = false;
    bool closed_ = false;
    bool closeAfterResponse_ = false;
    // The idle timeout counts only while the connection waits for input. The timer is armed once
    // and, when it fires early, again for the rest, rather than re-armed for every read: most
    // reads come long before it is due.
    bool waitingForInput_ = false;
    bool idleTimerArmed_ = false;
    std::chrono::steady_clock::time_point waitingSince_ {};
};

} // namespace vellory
