#include "mcp/server/HTTPListener.h"

#include "mcp/server/internal/HTTPConnection.h"

#include <pthread.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <atomic>
#include <charconv>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace vellory {

namespace {

// Pause before accepting again after a failed accept (out of descriptors, say), so the
// network thread does not spin.
constexpr auto acceptRetryDelay = std::chrono::milliseconds(100);
constexpr auto spinTime = std::chrono::microseconds(50);
// How long answers made on the main queue are gathered before they go back to the network thread.
constexpr auto answerGathering = std::chrono::microseconds(10);

std::string decimal(std::uint16_t value)
{
    char digits[8];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

// The owner's handler must not throw; if it ever does, the client still gets an answer instead of
// a connection that hangs, and the listener goes on serving.
HTTPResponse answer(const HTTPListener::Handler& handler, const HTTPRequest& request)
{
    try {
        return handler(request);
    } catch (const std::exception& error) {
        std::cerr << "vellory: a request to the MCP server failed unexpectedly: " << error.what()
                  << std::endl;
    } catch (...) {
        std::cerr << "vellory: a request to the MCP server failed unexpectedly" << std::endl;
    }
    return HTTPResponse {500, {{"Content-Type", "application/json"}},
        R"({"error":{"code":-32603,"message":"Vellory could not answer this request because of an unexpected )"
        R"(problem inside the app. Try again; if it keeps failing, restart Vellory."},"jsonrpc":"2.0"})"};
}

} // namespace

// Everything of the listener that the network thread touches. The fields below `stopRequested`
// are read and written on the network thread only.
struct HTTPListener::State : std::enable_shared_from_this<State> {
    struct Handoff {
        std::weak_ptr<HTTPConnection> connection;
        HTTPRequest request;
    };
    struct Answer {
        std::weak_ptr<HTTPConnection> connection;
        HTTPResponse response;
    };

    State(MainQueue& mainQueue, std::uint16_t port, Handler handler, EventCallback onEvent, Timing timing)
        : work(asio::make_work_guard(io))
        , acceptor(io)
        , acceptRetry(io)
        , mainQueue(mainQueue)
        , requestedPort(port)
        , handler(std::move(handler))
        , onEvent(std::move(onEvent))
        , timing(timing)
    {
    }

    void listen();
    void acceptNext();
    void adopt(asio::ip::tcp::socket socket);
    void dispatch(std::weak_ptr<HTTPConnection> connection, HTTPRequest request);
    void handOff();
    void answerNext();
    void sendAnswers();
    void settle(Event event);
    void report(Event event);
    void shutDown();
    void serve();

    // Declared first so that it is destroyed last, after every socket and timer of the listener.
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    asio::ip::tcp::acceptor acceptor;
    asio::steady_timer acceptRetry;

    MainQueue& mainQueue;
    const std::uint16_t requestedPort;
    const Handler handler;
    const EventCallback onEvent;
    const Timing timing;
    // Complete requests waiting for the main queue, which takes them one task after another for
    // as long as there are any: requests that come while it is at work join in at once, and one
    // wake-up of the main thread serves them all.
    std::mutex inboxMutex;
    std::deque<Handoff> inbox;
    // A task that takes the next request is on the main queue or running. Guarded, like the
    // inbox, by inboxMutex.
    bool inboxTaken = false;
    // On the main thread only: answers made there, gathered to go back to the network thread
    // together, and when the first of them was made.
    std::vector<Answer> answers;
    std::chrono::steady_clock::time_point answersSince {};
    // Set by stop from any thread: requests and events still on their way are dropped.
    std::atomic<bool> stopRequested = false;

    std::map<std::uint64_t, std::shared_ptr<HTTPConnection>> connections;
    std::uint64_t nextConnectionID = 0;
    bool started = false;
    bool settled = false;
    bool stopped = false;
};

void HTTPListener::State::listen()
{
    if (started || stopped)
        return;
    started = true;

    asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), requestedPort);
    std::error_code error;
    acceptor.open(endpoint.protocol(), error);
    // Lets a restarted server take its port back while old connections are in TIME_WAIT. Never
    // SO_REUSEPORT: a second process must not share the port.
    if (!error)
        acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        settle(Event::failed(failureMessage(error, requestedPort)));
        std::error_code ignored;
        acceptor.close(ignored);
        return;
    }

    std::error_code portError;
    auto local = acceptor.local_endpoint(portError);
    settle(Event::ready(portError ? requestedPort : local.port()));
    acceptNext();
}

void HTTPListener::State::acceptNext()
{
    acceptor.async_accept([weak = weak_from_this()](std::error_code error, asio::ip::tcp::socket socket) {
        auto self = weak.lock();
        if (!self || self->stopped || error == asio::error::operation_aborted)
            return;
        if (error) {
            self->acceptRetry.expires_after(acceptRetryDelay);
            self->acceptRetry.async_wait([weak](std::error_code waitError) {
                auto self = weak.lock();
                if (!waitError && self && !self->stopped)
                    self->acceptNext();
            });
            return;
        }
        self->adopt(std::move(socket));
        self->acceptNext();
    });
}

void HTTPListener::State::adopt(asio::ip::tcp::socket socket)
{
    std::error_code ignored;
    if (connections.size() >= maxConnections) {
        socket.close(ignored);
        return;
    }
    // Answers are written whole; waiting to coalesce them only adds latency.
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);

    auto id = nextConnectionID++;
    auto weak = weak_from_this();
    auto connection = std::make_shared<HTTPConnection>(
        std::move(socket), timing,
        [weak](std::weak_ptr<HTTPConnection> connection, HTTPRequest request) {
            if (auto self = weak.lock())
                self->dispatch(std::move(connection), std::move(request));
        },
        [weak, id] {
            if (auto self = weak.lock())
                self->connections.erase(id);
        });
    connections.emplace(id, connection);
    connection->start();
}

void HTTPListener::State::dispatch(std::weak_ptr<HTTPConnection> connection, HTTPRequest request)
{
    std::lock_guard lock(inboxMutex);
    inbox.push_back({std::move(connection), std::move(request)});
}

void HTTPListener::State::handOff()
{
    // Once per pass of the network thread, so that the requests of one pass wake the main thread
    // once.
    {
        std::lock_guard lock(inboxMutex);
        if (inbox.empty() || inboxTaken)
            return;
        inboxTaken = true;
    }
    mainQueue.post([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->answerNext();
    });
}

void HTTPListener::State::answerNext()
{
    if (stopRequested)
        return;
    Handoff item;
    {
        std::lock_guard lock(inboxMutex);
        if (inbox.empty()) {
            inboxTaken = false;
            return;
        }
        item = std::move(inbox.front());
        inbox.pop_front();
    }
    const auto start = std::chrono::steady_clock::now();
    auto response = answer(handler, item.request);
    // A handler may have stopped the listener.
    if (stopRequested)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (answers.empty())
        answersSince = start;
    answers.push_back({std::move(item.connection), std::move(response)});
    bool more = false;
    {
        std::lock_guard lock(inboxMutex);
        more = !inbox.empty();
        inboxTaken = more;
    }
    if (more) {
        // Each request is a main-queue task of its own, so that what a tool changes forms an
        // undo step of its own.
        mainQueue.post([weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->answerNext();
        });
    }
    // Answers go back together when the handlers are quick; none waits longer than that for the
    // requests after it.
    if (!more || now - answersSince >= answerGathering)
        sendAnswers();
}

void HTTPListener::State::sendAnswers()
{
    asio::post(io, [gathered = std::exchange(answers, {})]() mutable {
        for (Answer& item : gathered) {
            if (auto open = item.connection.lock())
                open->respond(std::move(item.response));
        }
    });
}

void HTTPListener::State::settle(Event event)
{
    if (settled)
        return;
    settled = true;
    report(std::move(event));
}

void HTTPListener::State::report(Event event)
{
    mainQueue.post([weak = weak_from_this(), event = std::move(event)] {
        auto self = weak.lock();
        if (!self || (self->stopRequested && event.kind != Event::Kind::stopped))
            return;
        self->onEvent(event);
    });
}

void HTTPListener::State::shutDown()
{
    if (stopped)
        return;
    stopped = true;
    std::error_code ignored;
    acceptRetry.cancel();
    acceptor.close(ignored);
    // Closing removes a connection from the map, so work on a copy.
    auto open = connections;
    for (auto& [id, connection] : open)
        connection->close();
    connections.clear();
    report(Event::stopped());
    // Handlers still queued only hold weak references; they are dropped with the context.
    io.stop();
}

void HTTPListener::State::serve()
{
    // An answer usually comes back from the main queue within microseconds of its request, and
    // waking a thread asleep in the kernel costs more than that: after each piece of work the
    // thread keeps looking for the next one for a moment before it sleeps.
    auto spinUntil = std::chrono::steady_clock::now() + spinTime;
    while (!io.stopped()) {
        if (io.poll() == 0) {
            if (std::chrono::steady_clock::now() < spinUntil)
                continue;
            io.run_one();
            io.poll();
        }
        handOff();
        spinUntil = std::chrono::steady_clock::now() + spinTime;
    }
}

HTTPListener::HTTPListener(
    MainQueue& mainQueue, std::uint16_t port, Handler handler, EventCallback onEvent, Timing timing)
    : state_(std::make_shared<State>(mainQueue, port, std::move(handler), std::move(onEvent), timing))
{
    thread_ = std::thread([state = state_.get()] {
        pthread_setname_np(pthread_self(), "app.vellory.mcp");
        state->serve();
    });
}

HTTPListener::~HTTPListener()
{
    stop();
    // The state must outlive the thread that runs its context, so it is released only after this.
    thread_.join();
}

void HTTPListener::start()
{
    asio::post(state_->io, [weak = std::weak_ptr<State>(state_)] {
        if (auto state = weak.lock())
            state->listen();
    });
}

void HTTPListener::stop()
{
    state_->stopRequested = true;
    asio::post(state_->io, [weak = std::weak_ptr<State>(state_)] {
        if (auto state = weak.lock())
            state->shutDown();
    });
}

std::string HTTPListener::failureMessage(const std::error_code& error, std::uint16_t port)
{
    // Asio reports socket errors in a category of its own that does not map onto the generic
    // conditions, so both spellings are recognised.
    auto is = [&error](std::errc condition, asio::error::basic_errors asioError) {
        return error == condition || error == asioError;
    };
    if (is(std::errc::operation_not_permitted, asio::error::no_permission)
        || is(std::errc::permission_denied, asio::error::access_denied))
        return "Not allowed to listen on port " + decimal(port) + ". Choose a port above 1023.";
    if (is(std::errc::address_in_use, asio::error::address_in_use))
        return "Port " + decimal(port)
            + " is already in use. Another copy of Vellory or another app is listening there; choose a "
              "different port.";
    return "Could not listen on port " + decimal(port) + ": " + error.message();
}

} // namespace vellory
