/*
 * Runs one HTTP/1.1 connection as a cycle of completions on its strand: bytes read go into the
 * parser, a complete request is dispatched, and reading stops until its answer is written, after
 * which process looks for a request already buffered. Queued answers go out one write at a time,
 * and the step stored with each decides whether the connection goes on, closes or lingers. Short
 * answers may skip the queue and be written by the thread that made them, with the bookkeeping
 * posted to the strand. Once closed_ is set, late completions stop there.
 */
#include "mcp/server/internal/HTTPConnection.h"

#include "mcp/server/HTTPParseError.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <array>
#include <cerrno>
#include <asio/post.hpp>
#include <asio/write.hpp>

namespace vellory {

namespace {

constexpr std::size_t readSize = 65536;
// After an error answer, at most this much further input is read and thrown away.
constexpr std::int64_t discardBudget = 67108864;
constexpr std::string_view continueInterim = "HTTP/1.1 100 Continue\r\n\r\n";
// Answers up to this size may be written by the thread that made them; longer ones are left to
// the network threads, so that the main thread never copies much into a socket.
constexpr std::size_t directWriteLimit = 65536;

} // namespace

// The timers take their executor from socket_, which is declared before them and already holds the
// moved socket. idleSince_ starts now, so a connection that never sends a request still has an
// age.
HTTPConnection::HTTPConnection(asio::ip::tcp::socket socket, HTTPListener::Timing timing, Dispatch dispatch,
    std::function<void()> onClose)
    : readBuffer_(readSize)
    , socket_(std::move(socket))
    , idleTimer_(socket_.get_executor())
    , lingerTimer_(socket_.get_executor())
    , timing_(timing)
    , dispatch_(std::move(dispatch))
    , onClose_(std::move(onClose))
    , idleSince_(Clock::now().time_since_epoch().count())
{
}

void HTTPConnection::start()
{
    receive();
}

void HTTPConnection::postRespond(HTTPResponse response)
{
    asio::post(socket_.get_executor(), [self = shared_from_this(), response = std::move(response)]() mutable {
        self->respond(std::move(response));
    });
}

bool HTTPConnection::respondDirectly(HTTPResponse& response)
{
    if (response.body.size() > directWriteLimit || !outputIdle_.load(std::memory_order_acquire))
        return false;
    // Built from the same flag that finishDirectAnswer tests, so the head announces what then
    // happens to the connection.
    std::string head = response.head(closeAfterResponse_.load(std::memory_order_relaxed));
    std::size_t sent = 0;
    {
        std::lock_guard lock(socketMutex_);
        // Closed meanwhile: the answer is dropped, as the strand would drop it.
        if (closedFlag_->load())
            return true;
        iovec parts[2] = {{head.data(), head.size()}, {response.body.data(), response.body.size()}};
        msghdr message {};
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        // Never waits: a full socket, or any failure, is left to the strand's own write.
        const ssize_t written = ::sendmsg(socket_.native_handle(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (written > 0)
            sent = static_cast<std::size_t>(written);
    }
    // Posted even when every byte went out, since the parser, the queue and the timers belong to
    // the strand. Until it runs the request counts as in progress, so nothing is queued ahead of
    // the unsent rest.
    asio::post(socket_.get_executor(),
        [self = shared_from_this(), head = std::move(head), body = std::move(response.body), sent]() mutable {
            self->finishDirectAnswer(std::move(head), std::move(body), sent);
        });
    return true;
}

void HTTPConnection::finishDirectAnswer(std::string head, std::string body, std::size_t sent)
{
    if (closed_)
        return;
    // Must come before process, which may hand over a pipelined request and set inProgress_ again.
    markIdle();
    if (sent == head.size() + body.size()) {
        if (closeAfterResponse_.load(std::memory_order_relaxed))
            close();
        else
            process();
        return;
    }
    // With a 100-byte head and a 50-byte body, sent = 30 leaves 70 bytes of head and the whole
    // body; sent = 120 leaves no head and the last 30 bytes of the body.
    if (sent < head.size()) {
        head.erase(0, sent);
    } else {
        body.erase(0, sent - head.size());
        head.clear();
    }
    queue({std::move(head), std::move(body), AfterSend::nextRequest});
}

void HTTPConnection::postClose()
{
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->close(); });
}

void HTTPConnection::postWatchForDeparture()
{
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->watchForDeparture(); });
}

// Nothing is read while a request is in progress, so without this wait a client that leaves would
// go unnoticed. A wait still pending from an earlier request serves the next one too.
void HTTPConnection::watchForDeparture()
{
    if (closed_ || watchingForDeparture_ || !inProgress_.load(std::memory_order_relaxed))
        return;
    watchingForDeparture_ = true;
    socket_.async_wait(asio::socket_base::wait_read, [weak = weak_from_this()](std::error_code error) {
        if (auto self = weak.lock())
            self->checkDeparture(error);
    });
}

void HTTPConnection::checkDeparture(std::error_code error)
{
    watchingForDeparture_ = false;
    if (closed_ || !inProgress_.load(std::memory_order_relaxed))
        return;
    if (error) {
        close();
        return;
    }
    // Looked at, not taken: bytes that came are the next request, read once this one is answered.
    char byte = 0;
    const auto count = ::recv(socket_.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    // Zero means the peer ended its input; an errno other than these means a broken connection. If
    // nothing was there after all, the wait starts again. If a byte came it does not: the socket
    // stays readable, so each new wait would complete at once.
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        close();
    else if (count < 0)
        watchForDeparture();
}

void HTTPConnection::markIdle()
{
    headRead_.store(false, std::memory_order_relaxed);
    idleSince_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    inProgress_.store(false, std::memory_order_relaxed);
}

void HTTPConnection::receive()
{
    waitForInput();
    socket_.async_read_some(
        asio::buffer(readBuffer_), [weak = weak_from_this()](std::error_code error, std::size_t count) {
            if (auto self = weak.lock())
                self->didReceive(error, count);
        });
}

void HTTPConnection::didReceive(std::error_code error, std::size_t count)
{
    if (closed_)
        return;
    waitingForInput_ = false;
    if (error)
        peerFinished_ = true;
    if (count > 0) {
        parser_.append(std::string_view(readBuffer_.data(), count));
        process();
        return;
    }
    if (peerFinished_)
        close();
    else
        receive();
}

void HTTPConnection::process()
{
    if (closed_)
        return;
    std::optional<HTTPRequest> request;
    try {
        request = parser_.next();
    } catch (const HTTPParseError& error) {
        // The parser is not asked again after bad input, so the answer announces the close and the
        // connection only lingers.
        send(error.response(), true, AfterSend::linger);
        return;
    } catch (const std::exception&) {
        send(HTTPResponse::text(400, "Malformed request."), true, AfterSend::linger);
        return;
    }

    if (request) {
        // Nothing is read and no idle timer runs until the answer is sent: one request at a time.
        closeAfterResponse_ = request->wantsClose();
        inProgress_.store(true, std::memory_order_relaxed);
        dispatch_(weak_from_this(), std::move(*request));
        return;
    }
    headRead_.store(parser_.readingBody(), std::memory_order_relaxed);
    // The client may hold its body back until it sees the interim answer. Clearing the flag keeps
    // it from going out twice, and reading goes on without waiting for the write.
    if (parser_.continueOwed()) {
        parser_.clearContinueOwed();
        queue({std::string(continueInterim), {}, AfterSend::nothing});
    }
    if (peerFinished_)
        close();
    else
        receive();
}

void HTTPConnection::respond(HTTPResponse response)
{
    markIdle();
    send(std::move(response), closeAfterResponse_, AfterSend::nextRequest);
}

void HTTPConnection::send(HTTPResponse response, bool closing, AfterSend after)
{
    std::string head = response.head(closing);
    queue({std::move(head), std::move(response.body), after});
}

void HTTPConnection::queue(Outgoing outgoing)
{
    if (closed_)
        return;
    outputIdle_.store(false, std::memory_order_release);
    outgoing_.push_back(std::move(outgoing));
    writeNext();
}

void HTTPConnection::writeNext()
{
    // Two async_write calls at once on a socket could mix their bytes, so an entry queued during a
    // write waits until didWrite comes back here.
    if (writing_ || outgoing_.empty())
        return;
    writing_ = true;
    // Growing the queue at its back leaves its front where it is while the write goes on.
    const Outgoing& next = outgoing_.front();
    const std::array<asio::const_buffer, 2> buffers {asio::buffer(next.head), asio::buffer(next.body)};
    asio::async_write(socket_, buffers, [weak = weak_from_this()](std::error_code error, std::size_t) {
        if (auto self = weak.lock())
            self->didWrite(error);
    });
}

void HTTPConnection::didWrite(std::error_code error)
{
    writing_ = false;
    auto after = outgoing_.front().after;
    outgoing_.pop_front();
    // Set before process below can hand over a pipelined request, whose answer may then be written
    // directly.
    if (outgoing_.empty())
        outputIdle_.store(true, std::memory_order_release);
    if (closed_)
        return;

    switch (after) {
    case AfterSend::nothing:
        break;
    case AfterSend::linger:
        if (error)
            close();
        else
            linger();
        break;
    case AfterSend::nextRequest:
        if (error || closeAfterResponse_)
            close();
        else
            process();
        break;
    }
    // process may already have started a write; writeNext then returns, because writing_ is set.
    if (!closed_)
        writeNext();
}

// Closing a TCP socket with unread input can reset the connection and destroy the error answer
// before the client reads it. So input is discarded until the peer finishes, the budget is spent
// or lingerTime has passed, whichever comes first.
void HTTPConnection::linger()
{
    lingerTimer_.expires_after(timing_.lingerTime);
    lingerTimer_.async_wait([weak = weak_from_this()](std::error_code error) {
        if (error)
            return;
        if (auto self = weak.lock())
            self->close();
    });
    if (peerFinished_)
        close();
    else
        drain(discardBudget);
}

void HTTPConnection::drain(std::int64_t budget)
{
    socket_.async_read_some(asio::buffer(readBuffer_),
        [weak = weak_from_this(), budget](std::error_code error, std::size_t count) {
            auto self = weak.lock();
            if (!self || self->closed_)
                return;
            // A read takes at most 65536 bytes, so the starting budget of 67108864 lasts for at
            // least 1024 reads.
            auto left = budget - static_cast<std::int64_t>(count);
            // The peer's end of input ends the discarding at once.
            if (error || left <= 0)
                self->close();
            else
                self->drain(left);
        });
}

void HTTPConnection::waitForInput()
{
    waitingForInput_ = true;
    waitingSince_ = std::chrono::steady_clock::now();
    // A timer already running is left alone: when it fires, idleTimerFired measures from the newer
    // waitingSince_.
    if (!idleTimerArmed_)
        armIdleTimer(timing_.idleTimeout);
}

void HTTPConnection::armIdleTimer(std::chrono::steady_clock::duration after)
{
    idleTimerArmed_ = true;
    idleTimer_.expires_after(after);
    idleTimer_.async_wait([weak = weak_from_this()](std::error_code error) {
        if (error)
            return;
        if (auto self = weak.lock())
            self->idleTimerFired();
    });
}

void HTTPConnection::idleTimerFired()
{
    idleTimerArmed_ = false;
    if (closed_ || !waitingForInput_)
        return;
    auto waited = std::chrono::steady_clock::now() - waitingSince_;
    // Were idleTimeout 60 s and the current wait begun 20 s ago, the timer would be armed for the
    // remaining 40 s.
    if (waited >= timing_.idleTimeout)
        close();
    else
        armIdleTimer(timing_.idleTimeout - waited);
}

void HTTPConnection::close()
{
    if (closed_)
        return;
    closed_ = true;
    // Set before the lock is taken: a direct write either gets the lock first and ends before the
    // socket closes, or gets it later and sees the flag.
    closedFlag_->store(true);
    idleTimer_.cancel();
    lingerTimer_.cancel();
    std::error_code ignored;
    {
        std::lock_guard lock(socketMutex_);
        socket_.close(ignored);
    }
    auto onClose = std::move(onClose_);
    onClose_ = nullptr;
    if (onClose)
        onClose();
}

} // namespace vellory
