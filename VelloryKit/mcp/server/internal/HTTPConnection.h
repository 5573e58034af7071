#pragma once

#include "mcp/server/HTTPListener.h"
#include "mcp/server/HTTPRequestParser.h"

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace vellory {

// One accepted connection of an HTTPListener. Its socket and timers run on a strand of their own,
// and everything but the few atomic facts the listener reads is touched only there. Reads,
// handles one request at a time (a pipelined one waits in the parser), answers, and closes on an
// error answer, on a request that asks to, on the peer's end of input, on the idle timeout, or
// when the listener closes it. Every asynchronous completion holds the connection weakly and does
// nothing once it is gone.
class HTTPConnection : public std::enable_shared_from_this<HTTPConnection> {
public:
    using Clock = std::chrono::steady_clock;
    // Hands a complete request to the listener, which later calls `respond` on the strand.
    using Dispatch = std::function<void(std::weak_ptr<HTTPConnection>, HTTPRequest)>;

    // The socket's executor is the connection's strand.
    HTTPConnection(asio::ip::tcp::socket socket, HTTPListener::Timing timing, Dispatch dispatch,
        std::function<void()> onClose);

    // On the strand.
    void start();
    // The answer to the request last dispatched; dropped when the connection closed meanwhile.
    // On the strand.
    void respond(HTTPResponse response);
    // Idempotent; nothing is read or sent afterwards. On the strand.
    void close();

    // From any thread.
    asio::any_io_executor executor() { return socket_.get_executor(); }
    void postRespond(HTTPResponse response);
    // The answer to the request in progress, written at once on the calling thread when it is
    // short and nothing else is on its way out, so that it does not wait for a network thread to
    // wake; what the socket does not take at once, and the bookkeeping after it, go on on the
    // strand. False when the answer must go the usual way (postRespond). From the thread that
    // took the request over (the main queue).
    bool respondDirectly(HTTPResponse& response);
    void postClose();
    // The request in progress is answered later: should the client go away meanwhile (its end
    // of input or a reset while it waits), the connection closes, which cancels the work.
    void postWatchForDeparture();
    // Set once the connection closed; shared with the replies that may outlive it.
    const std::shared_ptr<std::atomic<bool>>& closedFlag() const { return closedFlag_; }
    // It has made a request with a known client's credentials. Set on the strand.
    bool isAuthenticated() const { return authenticated_.load(std::memory_order_relaxed); }
    void markAuthenticated() { authenticated_.store(true, std::memory_order_relaxed); }
    // A complete request was handed over and its answer is not sent yet.
    bool hasRequestInProgress() const { return inProgress_.load(std::memory_order_relaxed); }
    // Neither a request in progress nor the head of one read.
    bool isWaitingForHead() const
    {
        return !inProgress_.load(std::memory_order_relaxed) && !headRead_.load(std::memory_order_relaxed);
    }
    // Since the connection opened or its last answer went out.
    Clock::time_point idleSince() const
    {
        return Clock::time_point(Clock::duration(idleSince_.load(std::memory_order_relaxed)));
    }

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
    void finishDirectAnswer(std::string head, std::string body, std::size_t sent);
    void queue(Outgoing outgoing);
    void writeNext();
    void didWrite(std::error_code error);
    void linger();
    void drain(std::int64_t budget);
    void waitForInput();
    void armIdleTimer(std::chrono::steady_clock::duration after);
    void idleTimerFired();
    void markIdle();
    void watchForDeparture();
    void checkDeparture(std::error_code error);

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
    // Set on the strand before a request is handed over, read where its answer is made.
    std::atomic<bool> closeAfterResponse_ = false;
    // The idle timeout counts only while the connection waits for input. The timer is armed once
    // and, when it fires early, again for the rest, rather than re-armed for every read: most
    // reads come long before it is due.
    bool waitingForInput_ = false;
    bool idleTimerArmed_ = false;
    std::chrono::steady_clock::time_point waitingSince_ {};
    bool watchingForDeparture_ = false;

    // What the listener reads from its own strand to pick a connection to close when it is full.
    std::shared_ptr<std::atomic<bool>> closedFlag_ = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> inProgress_ = false;
    std::atomic<bool> headRead_ = false;
    std::atomic<bool> authenticated_ = false;
    // Nothing queued or being written: an answer may be written straight away.
    std::atomic<bool> outputIdle_ = true;
    // Held while the socket is closed and while an answer is written from outside the strand, so
    // that such a write never meets a descriptor closed (and perhaps reused) meanwhile.
    std::mutex socketMutex_;
    std::atomic<Clock::rep> idleSince_;
};

} // namespace vellory
