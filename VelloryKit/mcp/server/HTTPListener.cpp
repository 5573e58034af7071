#include "mcp/server/HTTPListener.h"

#include "mcp/server/internal/HTTPConnection.h"
#include "platform/tasks/Parallel.h"
#include "platform/text/DecimalText.h"

#include <pthread.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <algorithm>
#include <atomic>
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

// The owner's handler must not throw; if it ever does, the client still gets an answer instead of
// a connection that hangs, and the listener goes on serving.
std::optional<HTTPResponse> answer(
    const HTTPListener::DeferringHandler& handler, const HTTPRequest& request, const HTTPReply& reply)
{
    try {
        return handler(request, reply);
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

// Everything of the listener that the network threads touch. The fields below `stopRequested`
// are read and written on the listener's strand only.
struct HTTPListener::State : std::enable_shared_from_this<State> {
    struct Handoff {
        std::weak_ptr<HTTPConnection> connection;
        std::shared_ptr<std::atomic<bool>> closed;
        HTTPRequest request;
    };
    struct Answer {
        std::weak_ptr<HTTPConnection> connection;
        HTTPResponse response;
    };

    State(MainQueue& mainQueue, std::uint16_t port, DeferringHandler handler, EventCallback onEvent,
        Timing timing)
        : work(asio::make_work_guard(io))
        , strand(asio::make_strand(io))
        , acceptor(strand)
        , acceptRetry(strand)
        , sweepTimer(strand)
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
    bool makeRoom();
    void armSweep();
    void sweep();
    void dispatch(std::weak_ptr<HTTPConnection> connection, HTTPRequest request);
    void handOff();
    void answerNext();
    void addAnswer(std::weak_ptr<HTTPConnection> connection, HTTPResponse response);
    void sendAnswers();
    void settle(Event event);
    void report(Event event);
    void shutDown();
    void serve();

    // Declared first so that it is destroyed last, after every socket and timer of the listener.
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    asio::strand<asio::io_context::executor_type> strand;
    asio::ip::tcp::acceptor acceptor;
    asio::steady_timer acceptRetry;
    asio::steady_timer sweepTimer;

    MainQueue& mainQueue;
    const std::uint16_t requestedPort;
    const DeferringHandler handler;
    // Set before start.
    NetworkHandler networkHandler;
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
    // On the main thread only: answers made there, gathered to go back to the network threads
    // together, and when the first of them was made.
    std::vector<Answer> answers;
    std::chrono::steady_clock::time_point answersSince {};
    // Set by stop from any thread: requests and events still on their way are dropped.
    std::atomic<bool> stopRequested = false;

    std::map<std::uint64_t, std::shared_ptr<HTTPConnection>> connections;
    std::uint64_t nextConnectionID = 0;
    bool sweepArmed = false;
    bool started = false;
    bool settled = false;
    bool stopped = false;
};

struct HTTPReply::Route {
    std::weak_ptr<HTTPListener::State> listener;
    std::weak_ptr<HTTPConnection> connection;
    std::shared_ptr<std::atomic<bool>> closed;
    // Main queue only.
    bool sent = false;
};

void HTTPReply::send(HTTPResponse response) const
{
    if (!route_ || route_->sent)
        return;
    route_->sent = true;
    auto listener = route_->listener.lock();
    if (!listener || listener->stopRequested)
        return;
    listener->addAnswer(route_->connection, std::move(response));
    listener->sendAnswers();
}

bool HTTPReply::isCancelled() const
{
    return route_ && (!route_->closed || route_->closed->load() || route_->listener.expired());
}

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
    // Each connection gets a strand of its own, so that connections are served on every network
    // thread while the work of one never runs on two at once.
    acceptor.async_accept(asio::make_strand(io),
        [weak = weak_from_this()](std::error_code error, asio::ip::tcp::socket socket) {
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
    if (connections.size() >= maxConnections && !makeRoom()) {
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
            if (auto self = weak.lock()) {
                asio::post(self->strand, [weak, id] {
                    if (auto self = weak.lock())
                        self->connections.erase(id);
                });
            }
        });
    connections.emplace(id, connection);
    asio::post(connection->executor(), [connection] { connection->start(); });
    if (connections.size() >= maxConnections)
        armSweep();
}

bool HTTPListener::State::makeRoom()
{
    // A connection that closed and is not forgotten yet makes room at once; else the one idle
    // longest without a request in progress gives way.
    auto victim = connections.end();
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        const HTTPConnection& candidate = *it->second;
        if (candidate.closedFlag()->load()) {
            victim = it;
            break;
        }
        if (candidate.hasRequestInProgress())
            continue;
        if (victim == connections.end() || candidate.idleSince() < victim->second->idleSince())
            victim = it;
    }
    if (victim == connections.end())
        return false;
    victim->second->postClose();
    connections.erase(victim);
    return true;
}

void HTTPListener::State::armSweep()
{
    if (sweepArmed || stopped)
        return;
    sweepArmed = true;
    auto period = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(timing.headTimeout / 10),
        std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
    sweepTimer.expires_after(period);
    sweepTimer.async_wait([weak = weak_from_this()](std::error_code error) {
        auto self = weak.lock();
        if (!self || error)
            return;
        self->sweepArmed = false;
        self->sweep();
    });
}

void HTTPListener::State::sweep()
{
    if (stopped || connections.size() < maxConnections)
        return;
    const auto now = std::chrono::steady_clock::now();
    for (auto it = connections.begin(); it != connections.end();) {
        const HTTPConnection& connection = *it->second;
        if (connection.isWaitingForHead() && now - connection.idleSince() >= timing.headTimeout) {
            it->second->postClose();
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
    if (connections.size() >= maxConnections)
        armSweep();
}

void HTTPListener::State::dispatch(std::weak_ptr<HTTPConnection> connection, HTTPRequest request)
{
    // On the connection's strand, which reads nothing further until this answer is sent.
    if (networkHandler) {
        std::optional<HTTPResponse> response;
        try {
            response = networkHandler(request);
        } catch (const std::exception&) {
            // The main queue answers it, and says what went wrong.
        }
        if (response) {
            if (auto open = connection.lock(); open && !stopRequested)
                open->respond(std::move(*response));
            return;
        }
    }
    std::shared_ptr<std::atomic<bool>> closed;
    if (auto open = connection.lock())
        closed = open->closedFlag();
    std::lock_guard lock(inboxMutex);
    inbox.push_back({std::move(connection), std::move(closed), std::move(request)});
}

void HTTPListener::State::handOff()
{
    // Once per pass of a network thread, so that the requests of one pass wake the main thread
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
    HTTPReply reply(std::make_shared<HTTPReply::Route>(
        HTTPReply::Route {weak_from_this(), item.connection, std::move(item.closed)}));
    auto response = answer(handler, item.request, reply);
    // A handler may have stopped the listener.
    if (stopRequested)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (response) {
        if (answers.empty())
            answersSince = start;
        answers.push_back({std::move(item.connection), std::move(*response)});
    } else if (auto open = item.connection.lock()) {
        open->postWatchForDeparture();
    }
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
    if (!answers.empty() && (!more || now - answersSince >= answerGathering))
        sendAnswers();
}

void HTTPListener::State::addAnswer(std::weak_ptr<HTTPConnection> connection, HTTPResponse response)
{
    if (answers.empty())
        answersSince = std::chrono::steady_clock::now();
    answers.push_back({std::move(connection), std::move(response)});
}

void HTTPListener::State::sendAnswers()
{
    // A lone answer is written at once, sparing the wait for a network thread to wake; answers
    // that come together under load go to the network threads, which write them side by side.
    const bool lone = answers.size() == 1;
    for (Answer& item : answers) {
        if (auto open = item.connection.lock(); open && !(lone && open->respondDirectly(item.response)))
            open->postRespond(std::move(item.response));
    }
    answers.clear();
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
    sweepTimer.cancel();
    acceptor.close(ignored);
    // Every connection closes on its own strand; once the last has, the owner hears that the
    // listener stopped and the network threads end. Handlers still queued only hold weak
    // references; they are dropped with the context.
    auto finished = std::shared_ptr<void>(nullptr, [weak = weak_from_this()](void*) {
        if (auto self = weak.lock()) {
            self->report(Event::stopped());
            self->io.stop();
        }
    });
    for (auto& entry : connections) {
        asio::post(entry.second->executor(), [connection = entry.second, finished] { connection->close(); });
    }
    connections.clear();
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

unsigned HTTPListener::networkThreadCount()
{
    return std::min(usableCores(), 4u);
}

HTTPListener::HTTPListener(
    MainQueue& mainQueue, std::uint16_t port, Handler handler, EventCallback onEvent, Timing timing)
    : HTTPListener(
          mainQueue, port,
          [handler = std::move(handler)](const HTTPRequest& request, const HTTPReply&) -> std::optional<HTTPResponse> {
              return handler(request);
          },
          std::move(onEvent), timing)
{
}

HTTPListener::HTTPListener(MainQueue& mainQueue, std::uint16_t port, DeferringHandler handler,
    EventCallback onEvent, Timing timing)
    : state_(std::make_shared<State>(mainQueue, port, std::move(handler), std::move(onEvent), timing))
{
    const unsigned count = networkThreadCount();
    try {
        for (unsigned i = 0; i < count; ++i) {
            threads_.emplace_back([state = state_.get()] {
                pthread_setname_np(pthread_self(), "app.vellory.mcp");
                state->serve();
            });
        }
    } catch (...) {
        state_->io.stop();
        for (auto& thread : threads_)
            thread.join();
        throw;
    }
}

HTTPListener::~HTTPListener()
{
    stop();
    // The state must outlive the threads that run its context, so it is released only after this.
    for (auto& thread : threads_)
        thread.join();
}

void HTTPListener::start()
{
    asio::post(state_->strand, [weak = std::weak_ptr<State>(state_)] {
        if (auto state = weak.lock())
            state->listen();
    });
}

void HTTPListener::answerOnNetworkThreads(NetworkHandler handler)
{
    state_->networkHandler = std::move(handler);
}

void HTTPListener::stop()
{
    state_->stopRequested = true;
    asio::post(state_->strand, [weak = std::weak_ptr<State>(state_)] {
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
        return "Not allowed to listen on port " + decimalText(port) + ". Choose a port above 1023.";
    if (is(std::errc::address_in_use, asio::error::address_in_use))
        return "Port " + decimalText(port)
            + " is already in use. Another copy of Vellory or another app is listening there; choose a "
              "different port.";
    return "Could not listen on port " + decimalText(port) + ": " + error.message();
}

} // namespace vellory
