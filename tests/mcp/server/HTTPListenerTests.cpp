/*
 * Runs a real HTTPListener on the loopback interface and talks to it through sockets. The listener
 * does its network work on a thread of its own and posts requests and events to the main queue,
 * which here runs only when a test runs it, mostly inside the client's waiting calls. That lets a
 * test hold requests back, stop the listener while one is handled, or check on which thread a
 * callback arrives. The fixture records requests and events, and a test replaces respond to change
 * the answers.
 */
#include "mcp/server/HTTPListener.h"
#include "mcp/server/LoopbackClient.h"
#include "platform/tasks/ManualMainQueue.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <charconv>
#include <thread>

using namespace std::chrono_literals;
using vellory::HTTPListener;
using vellory::HTTPRequest;
using vellory::HTTPResponse;
using vellory::MainQueue;
using vellory::ManualMainQueue;
using vellory::testing::completeResponses;
using Client = vellory::testing::LoopbackClient;

namespace {

// A request with the credentials the tests' listener accepts.
const std::string authenticated = "GET / HTTP/1.1\r\nAuthorization: Bearer right\r\n\r\n";

// A main queue that counts what is posted to it, so a test can tell that a request is waiting
// on it without running it.
class CountingQueue final : public MainQueue {
public:
    // The count goes up after the task is in the inner queue, so a test that sees it grow can
    // count on the task being there.
    void post(Task task) override
    {
        inner.post(std::move(task));
        ++posted;
    }
    // Delayed tasks are passed on uncounted, so a timer is not taken for a waiting request.
    vellory::DelayedTask postAfter(Clock::duration delay, Task task) override
    {
        return inner.postAfter(delay, std::move(task));
    }
    void atEndOfTask(Task callback) override { inner.atEndOfTask(std::move(callback)); }
    Clock::time_point now() const override { return inner.now(); }

    ManualMainQueue inner;
    // Atomic because the listener's thread posts while the test's thread reads.
    std::atomic<int> posted = 0;
};

class HTTPListenerTest : public ::testing::Test {
protected:
    // Starts a listener and runs the main queue until its first event, which may be a failure.
    // Port 0 lets the system choose a free port, so tests do not collide; the result is then the
    // chosen port, or 0 if no event came in five seconds.
    std::uint16_t start(
        std::uint16_t port = 0, HTTPListener::Timing timing = HTTPListener::Timing::standard())
    {
        listener = std::make_unique<HTTPListener>(
            queue, port,
            [this](const HTTPRequest& request) {
                // The queue is run by the test's own thread, so any other thread here means the
                // listener bypassed it.
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                handled.push_back(request);
                // respond is looked up at each request, so a test may replace it after the
                // listener has started.
                return respond(request);
            },
            [this](const HTTPListener::Event& event) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                events.push_back(event);
            },
            timing);
        // Field names arrive in lower case, however the client wrote them. A request without the
        // credentials is still answered; the result counts when the listener is full and must
        // choose which connection to close.
        listener->authenticateBy([](const HTTPRequest& request) {
            const auto field = request.headers.find("authorization");
            return field != request.headers.end() && field->second == "Bearer right";
        });
        listener->start();
        queue.inner.runUntil([this] { return !events.empty(); }, 5s);
        return events.empty() ? 0 : events.front().port;
    }

    // For tests that need a working listener. The checks do not stop the test, so after a failure
    // the later steps fail as well.
    std::uint16_t startReady(HTTPListener::Timing timing = HTTPListener::Timing::standard())
    {
        auto port = start(0, timing);
        EXPECT_EQ(events.size(), 1u);
        EXPECT_EQ(events.front().kind, HTTPListener::Event::Kind::ready);
        EXPECT_NE(port, 0);
        return port;
    }

    CountingQueue queue;
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<HTTPListener::Event> events;
    std::vector<HTTPRequest> handled;
    // Echoes the target in a field and in the body, so a test can tell which request an answer
    // belongs to.
    std::function<HTTPResponse(const HTTPRequest&)> respond = [](const HTTPRequest& request) {
        return HTTPResponse {200, {{"X-Target", request.target}}, "you asked for " + request.target};
    };
    // Declared last and so destroyed first: its callbacks use the queue, the records and respond
    // above.
    std::unique_ptr<HTTPListener> listener;
};

} // namespace

TEST_F(HTTPListenerTest, answersOnTheMainQueueAndKeepsTheConnectionOpen)
{
    Client client(startReady());
    client.send("GET /one HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(client.receiveResponses(queue.inner, 1));
    client.send("POST /two HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc");
    // The number counts all responses since the connection opened, so the second wait asks for 2.
    ASSERT_TRUE(client.receiveResponses(queue.inner, 2));

    auto responses = completeResponses(client.received());
    // "you asked for " has 14 characters and "/one" has 4, hence the length of 18. The listener
    // adds Connection and Content-Length itself.
    EXPECT_EQ(responses[0].head,
        "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: 18\r\nX-Target: /one");
    EXPECT_EQ(responses[1].body, "you asked for /two");
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0].headers.at("host"), "127.0.0.1");
    EXPECT_EQ(handled[1].body, "abc");
    EXPECT_FALSE(client.peerClosed());
}

TEST_F(HTTPListenerTest, answersPipelinedRequestsInOrderOneAtATime)
{
    Client client(startReady());
    std::size_t sentBeforeSecond = 0;
    respond = [&](const HTTPRequest& request) {
        // The second request is handed over only once the first answer has gone out.
        if (request.target == "/second")
            sentBeforeSecond = handled.size();
        // handled already includes the request being answered, so at /second it holds 2: /first
        // and /second itself.
        return HTTPResponse {200, {}, request.target};
    };
    client.send("GET /first HTTP/1.1\r\n\r\nGET /second HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(client.receiveResponses(queue.inner, 2));
    auto responses = completeResponses(client.received());
    EXPECT_EQ(responses[0].body, "/first");
    EXPECT_EQ(responses[1].body, "/second");
    EXPECT_EQ(sentBeforeSecond, 2u);
}

TEST_F(HTTPListenerTest, answersToAClientThatStopsReadingWaitAndArriveWholeAndInOrder)
{
    // Answers short enough to be written at once from the main thread, to a client whose socket
    // takes little: once it is full, the rest of an answer and those after it must wait for it.
    constexpr int count = 40;
    // Forty answers of 60,000 bytes make 2.4 million, far more than a client with a 4,096-byte
    // receive buffer takes unread.
    constexpr std::size_t size = 60000;
    respond = [](const HTTPRequest& request) {
        const int index = std::stoi(request.target.substr(1));
        // The letter follows the request's number, so mixed or missing pieces show up in the
        // bodies.
        return HTTPResponse {200, {}, std::string(size, static_cast<char>('a' + index % 26))};
    };
    const auto port = startReady();
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.open(asio::ip::tcp::v4());
    // Set before connecting, since the window the client offers depends on it from the handshake
    // on.
    socket.set_option(asio::socket_base::receive_buffer_size(4096));
    socket.connect({asio::ip::address_v4::loopback(), port});
    std::string requests;
    for (int i = 0; i < count; ++i)
        requests += "GET /" + std::to_string(i) + " HTTP/1.1\r\n\r\n";
    asio::write(socket, asio::buffer(requests));

    // Nothing is read for a while: the server fills the socket and must not lose or reorder bytes.
    const auto stopReading = std::chrono::steady_clock::now() + 300ms;
    // The main queue keeps running, so the handlers do answer while the client takes nothing.
    while (std::chrono::steady_clock::now() < stopReading) {
        queue.inner.runPending();
        std::this_thread::sleep_for(1ms);
    }

    // A blocking read would stop this thread from running the main queue, and answers not yet
    // produced would never come.
    socket.non_blocking(true);
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (completeResponses(received).size() < static_cast<std::size_t>(count)
        && std::chrono::steady_clock::now() < deadline) {
        queue.inner.runPending();
        char buffer[65536];
        asio::error_code error;
        const std::size_t got = socket.read_some(asio::buffer(buffer), error);
        received.append(buffer, got);
        // would_block only means nothing has arrived yet; any other error, such as a closed
        // connection, ends the loop, and the count below then fails.
        if (error && error != asio::error::would_block)
            break;
        if (got == 0)
            std::this_thread::sleep_for(1ms);
    }
    const auto responses = completeResponses(received);
    ASSERT_EQ(responses.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(responses[i].body, std::string(size, static_cast<char>('a' + i % 26))) << i;
}

TEST_F(HTTPListenerTest, requestsWaitingTogetherAreEachATaskOfTheirOwnAndAllAreAnswered)
{
    // What a tool changes closes its undo step at the end of its task, so two requests must never
    // share one, even when they wait on the main queue together.
    auto port = startReady();
    // Raised only by the callbacks that the handler registers, one for each request.
    int tasksEnded = 0;
    std::vector<int> endedBeforeEach;
    respond = [&](const HTTPRequest& request) {
        // Noted before this request registers its own callback. Two requests in one task would see
        // the same number, such as 0, 0, 1 instead of 0, 1, 2.
        endedBeforeEach.push_back(tasksEnded);
        queue.atEndOfTask([&] { ++tasksEnded; });
        return HTTPResponse {200, {}, request.target};
    };
    constexpr int clients = 6;
    std::vector<std::unique_ptr<Client>> connections;
    for (int i = 0; i < clients; ++i) {
        connections.push_back(std::make_unique<Client>(port));
        connections.back()->send("GET /" + std::to_string(i) + " HTTP/1.1\r\n\r\n");
    }
    // Nothing runs the main queue meanwhile, so the requests wait there together.
    std::this_thread::sleep_for(200ms);

    for (int i = 0; i < clients; ++i) {
        ASSERT_TRUE(connections[i]->receiveResponses(queue.inner, 1));
        EXPECT_EQ(completeResponses(connections[i]->received()).front().body, "/" + std::to_string(i));
    }
    // The numbers do not depend on which client is served first, only on each request having a
    // task to itself.
    EXPECT_EQ(endedBeforeEach, (std::vector<int> {0, 1, 2, 3, 4, 5}));
}

TEST_F(HTTPListenerTest, closesAfterTheResponseWhenTheRequestAsks)
{
    auto port = startReady();
    // HTTP/1.1 keeps a connection open unless told otherwise, while HTTP/1.0 closes it by default;
    // both must end it here.
    for (const char* wire : {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", "GET / HTTP/1.0\r\n\r\n"}) {
        Client client(port);
        client.send(wire);
        EXPECT_TRUE(client.waitForClose(queue.inner)) << wire;
        auto responses = completeResponses(client.received());
        ASSERT_EQ(responses.size(), 1u) << wire;
        EXPECT_NE(responses[0].head.find("Connection: close"), std::string::npos);
    }
    Client keepAlive(port);
    keepAlive.send("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
    ASSERT_TRUE(keepAlive.receiveResponses(queue.inner, 1));
    // A short wait that is meant to run out: the connection has to survive it.
    EXPECT_FALSE(keepAlive.waitForClose(queue.inner, 100ms));
}

TEST_F(HTTPListenerTest, answersARequestWhoseSenderAlreadyFinishedThenCloses)
{
    Client client(startReady());
    client.send("GET /last HTTP/1.1\r\n\r\n");
    // Only the client's sending side ends. The listener must not take the end of input for a
    // client that has gone, and still owes the answer.
    client.finishSending();
    EXPECT_TRUE(client.waitForClose(queue.inner));
    ASSERT_EQ(completeResponses(client.received()).size(), 1u);
    EXPECT_EQ(completeResponses(client.received())[0].body, "you asked for /last");
}

TEST_F(HTTPListenerTest, sendsOneContinueBeforeTheBody)
{
    Client client(startReady());
    client.send("POST /up HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
    // The interim response is 25 bytes: 21 for the status line and 4 for the two line ends. The
    // client waits for it before sending any body.
    ASSERT_TRUE(
        client.receiveUntil(queue.inner, [](const std::string& bytes) { return bytes.size() >= 25; }));
    EXPECT_EQ(client.received(), "HTTP/1.1 100 Continue\r\n\r\n");
    // A request reaches the handler only once its body is complete.
    EXPECT_TRUE(handled.empty());

    client.send("he");
    client.send("llo");
    // The interim response counts as one, so the final answer is the second; a further 100 for the
    // second piece of the body would make three.
    ASSERT_TRUE(client.receiveResponses(queue.inner, 2));
    auto responses = completeResponses(client.received());
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(responses[0].status, 100);
    EXPECT_EQ(responses[1].status, 200);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].body, "hello");
}

TEST_F(HTTPListenerTest, closesTheConnectionBeyondTheLimitWithoutAByteWhenEveryOneHasWork)
{
    // Every request is answered later, so each connection keeps a request in progress.
    std::vector<vellory::HTTPReply> waiting;
    // This handler may return nullopt and answer later through the reply it was given. The
    // listener is built here because start() uses the handler that answers at once.
    listener = std::make_unique<HTTPListener>(
        queue, 0,
        [&](const HTTPRequest& request, const vellory::HTTPReply& reply) -> std::optional<HTTPResponse> {
            handled.push_back(request);
            waiting.push_back(reply);
            return std::nullopt;
        },
        [this](const HTTPListener::Event& event) { events.push_back(event); });
    listener->start();
    queue.inner.runUntil([this] { return !events.empty(); }, 5s);
    ASSERT_EQ(events.size(), 1u);
    const auto port = events.front().port;

    std::vector<std::unique_ptr<Client>> open;
    for (std::size_t i = 0; i < HTTPListener::maxConnections; ++i) {
        open.push_back(std::make_unique<Client>(port));
        open.back()->send("GET /" + std::to_string(i) + " HTTP/1.1\r\n\r\n");
    }
    // Waits until the handler holds a request from each connection; with one still idle, the
    // listener could make room by closing it.
    queue.inner.runUntil([&] { return waiting.size() == HTTPListener::maxConnections; }, 5s);
    ASSERT_EQ(waiting.size(), HTTPListener::maxConnections);

    Client extra(port);
    EXPECT_TRUE(extra.waitForClose(queue.inner));
    // The extra client gets no error response either, just the end of the connection.
    EXPECT_EQ(extra.received(), "");
    // Both vectors were filled in the same order, so the reply at i belongs to the request at i,
    // whichever client sent it.
    for (std::size_t i = 0; i < waiting.size(); ++i)
        waiting[i].send(HTTPResponse {200, {}, "late " + handled[i].target});
    for (std::size_t i = 0; i < open.size(); ++i) {
        ASSERT_TRUE(open[i]->receiveResponses(queue.inner, 1)) << i;
        EXPECT_EQ(completeResponses(open[i]->received()).front().body, "late /" + std::to_string(i));
        EXPECT_FALSE(open[i]->peerClosed()) << i;
    }
}

TEST_F(HTTPListenerTest, atTheLimitTheOldestUnauthenticatedConnectionGivesWayThenTheClientIdleLongest)
{
    auto port = startReady();
    std::vector<std::unique_ptr<Client>> open;
    for (std::size_t i = 0; i < HTTPListener::maxConnections; ++i) {
        open.push_back(std::make_unique<Client>(port));
        // The second asks without credentials and the third stays silent; every other one is an
        // authenticated client, answered once.
        if (i == 2)
            continue;
        open.back()->send(i == 1 ? "GET / HTTP/1.1\r\n\r\n" : authenticated);
        // Waiting for each answer before the next client connects makes the idle times follow the
        // index.
        ASSERT_TRUE(open.back()->receiveResponses(queue.inner, 1)) << i;
    }
    // The first is answered again: the fourth is now the client idle longest, the first the oldest.
    open[0]->send(authenticated);
    ASSERT_TRUE(open[0]->receiveResponses(queue.inner, 2));

    // First the two unauthenticated connections, older before younger, though one of them was
    // answered; then the authenticated client at 3, idle longest because 0 has just been served
    // again.
    const std::size_t order[] = {1, 2, 3};
    std::vector<std::unique_ptr<Client>> newcomers;
    for (std::size_t step = 0; step < std::size(order); ++step) {
        // Each newcomer is an authenticated client by the time the next one comes.
        newcomers.push_back(std::make_unique<Client>(port));
        // Credentials keep a newcomer from being an unauthenticated candidate itself at the next
        // step.
        newcomers.back()->send(authenticated);
        ASSERT_TRUE(newcomers.back()->receiveResponses(queue.inner, 1)) << step;
        // A single connection makes way for each newcomer: the next in the order closes, while
        // those after it must outlast a short wait.
        EXPECT_TRUE(open[order[step]]->waitForClose(queue.inner)) << order[step];
        for (std::size_t later = step + 1; later < std::size(order); ++later)
            EXPECT_FALSE(open[order[later]]->waitForClose(queue.inner, 50ms)) << order[later];
    }
    // The oldest connection of all survives, because age does not count among authenticated
    // clients, only the time since their last use.
    EXPECT_FALSE(open[0]->waitForClose(queue.inner, 50ms));
    EXPECT_FALSE(open[4]->peerClosed());
    for (auto& newcomer : newcomers)
        EXPECT_FALSE(newcomer->peerClosed());
}

TEST_F(HTTPListenerTest, aFloodOfSilentSocketsLeavesAnAuthenticatedClientItsKeptConnection)
{
    // The three times are the idle timeout, how long input is discarded after an error, and how
    // long a connection may owe a request head while the listener is full. The first is set far
    // beyond the test so that only the third can close anything.
    auto port = startReady({300s, 3s, 300ms});
    Client client(port);
    client.send(authenticated);
    ASSERT_TRUE(client.receiveResponses(queue.inner, 1));
    // The client rests between its requests longer than a newcomer may take to send a head.
    queue.inner.runUntil([] { return false; }, 400ms);

    // Together with the client these are one more than the limit.
    std::vector<std::unique_ptr<Client>> silent;
    for (std::size_t i = 0; i < HTTPListener::maxConnections; ++i)
        silent.push_back(std::make_unique<Client>(port));
    // The last takes the place of the first. While the listener stays full, those late with a head
    // are closed, the oldest at the first sweep that closes any (how many go with it depends on how
    // fast the flood came); none is answered.
    EXPECT_TRUE(silent[0]->waitForClose(queue.inner));
    EXPECT_TRUE(silent[1]->waitForClose(queue.inner));
    for (const auto& socket : silent)
        EXPECT_EQ(socket->received(), "");

    // The client's kept connection still works after the flood, so it was neither closed nor
    // counted as late with a head.
    client.send("GET /next HTTP/1.1\r\nAuthorization: Bearer right\r\n\r\n");
    ASSERT_TRUE(client.receiveResponses(queue.inner, 2));
    EXPECT_EQ(completeResponses(client.received())[1].body, "you asked for /next");
    EXPECT_FALSE(client.peerClosed());
    EXPECT_EQ(handled.size(), 2u);
}

TEST_F(HTTPListenerTest, atTheLimitAConnectionWithoutARequestHeadInTimeIsClosed)
{
    HTTPListener::Timing timing {300s, 3s, 300ms};
    auto port = startReady(timing);
    // Two halves fill the listener exactly, so the time limit for heads starts to matter when the
    // second half arrives.
    constexpr std::size_t half = HTTPListener::maxConnections / 2;
    std::vector<std::unique_ptr<Client>> old;
    for (std::size_t i = 0; i < half; ++i) {
        old.push_back(std::make_unique<Client>(port));
        // Some trickle the first bytes of a head.
        if (i % 2 == 0)
            old.back()->send("P");
    }
    // One sends its head but not all of its body yet: it is no longer waiting for a head.
    old.front()->send("OST /slow HTTP/1.1\r\nContent-Length: 10\r\n\r\n12345");
    // Below the limit nobody is hurried.
    EXPECT_FALSE(old.back()->waitForClose(queue.inner, 600ms));

    std::vector<std::unique_ptr<Client>> young;
    for (std::size_t i = 0; i < half; ++i)
        young.push_back(std::make_unique<Client>(port));
    // At the limit, the old ones that still owe a head are closed; that makes room, and the young
    // ones, not late yet, stay.
    for (std::size_t i = 1; i < old.size(); ++i) {
        // Those that sent "P" are closed like the silent ones: a few bytes of a head do not buy
        // more time.
        EXPECT_TRUE(old[i]->waitForClose(queue.inner, 5s)) << i;
        EXPECT_EQ(old[i]->received(), "") << i;
    }
    EXPECT_FALSE(old.front()->peerClosed());
    // The remaining five bytes complete the announced ten, and the request is answered as usual.
    old.front()->send("67890");
    ASSERT_TRUE(old.front()->receiveResponses(queue.inner, 1));
    EXPECT_EQ(completeResponses(old.front()->received()).front().body, "you asked for /slow");
    for (auto& client : young) {
        client->send("GET /young HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(client->receiveResponses(queue.inner, 1));
        EXPECT_FALSE(client->peerClosed());
    }
}

TEST_F(HTTPListenerTest, closesAHalfRequestAfterTheIdleTimeoutWithoutAnswering)
{
    // An idle timeout of 200 ms, short enough to wait for.
    Client client(startReady({200ms, 3s}));
    client.send("POST /mcp HTTP/1.1\r\nContent-Le");
    EXPECT_TRUE(client.waitForClose(queue.inner));
    // A head cut off in the middle of a field name gets no error response, only the close.
    EXPECT_EQ(client.received(), "");
    EXPECT_TRUE(handled.empty());
}

TEST_F(HTTPListenerTest, answersAParseErrorThenDiscardsInputUntilItCloses)
{
    Client client(startReady({300s, 300ms}));
    // One byte more than 4 MiB (4,194,304). The announced length alone is enough for the refusal;
    // no body has been sent yet.
    client.send("POST / HTTP/1.1\r\nContent-Length: 4194305\r\n\r\n");
    ASSERT_TRUE(client.receiveResponses(queue.inner, 1));
    auto response = completeResponses(client.received())[0];
    EXPECT_EQ(response.status, 413);
    EXPECT_EQ(response.body, "Request body is too large.\n");
    EXPECT_NE(response.head.find("Connection: close"), std::string::npos);

    // Input after the answer is read and thrown away, then the connection closes.
    client.send(std::string(100000, 'x'));
    // Closing with unread input can make TCP reset the connection, and the client might then lose
    // the answer; that is why the listener keeps reading for a while, 300 ms here.
    EXPECT_TRUE(client.waitForClose(queue.inner));
    EXPECT_TRUE(handled.empty());
}

TEST_F(HTTPListenerTest, reportsAPortInUseWithTheAuthorsSentence)
{
    asio::io_context io;
    // A second socket takes a free port first and holds it for the whole test, so the listener's
    // own attempt must fail.
    asio::ip::tcp::acceptor holder(io, {asio::ip::address_v4::loopback(), 0});
    auto port = holder.local_endpoint().port();

    // start() rather than startReady(), which would demand a ready event.
    start(port);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0],
        HTTPListener::Event::failed(
            HTTPListener::failureMessage(std::make_error_code(std::errc::address_in_use), port)));
    EXPECT_EQ(events[0].message,
        "Port " + std::to_string(port)
            + " is already in use. Another copy of Vellory or another app is listening there; choose a "
              "different port.");
}

TEST(HTTPListenerFailure, sentencesFollowTheErrorCondition)
{
    // The same refusal can come as EACCES or EPERM and from different error categories, so the
    // sentence has to follow the meaning of the code, not its exact value.
    EXPECT_EQ(HTTPListener::failureMessage(std::make_error_code(std::errc::permission_denied), 80),
        "Not allowed to listen on port 80. Choose a port above 1023.");
    EXPECT_EQ(HTTPListener::failureMessage(std::error_code(EPERM, std::system_category()), 443),
        "Not allowed to listen on port 443. Choose a port above 1023.");
    EXPECT_EQ(HTTPListener::failureMessage(asio::error::access_denied, 1),
        "Not allowed to listen on port 1. Choose a port above 1023.");
    EXPECT_EQ(HTTPListener::failureMessage(asio::error::address_in_use, 8417),
        "Port 8417 is already in use. Another copy of Vellory or another app is listening there; choose a "
        "different "
        "port.");
    // Errors without a sentence of their own keep the system's wording after the port.
    auto other = std::make_error_code(std::errc::address_not_available);
    EXPECT_EQ(HTTPListener::failureMessage(other, 8417), "Could not listen on port 8417: " + other.message());
}

TEST_F(HTTPListenerTest, stoppingWhileAHandlerRunsDropsItsResponse)
{
    Client client(startReady());
    respond = [this](const HTTPRequest&) {
        // Stops the listener from inside its own callback, which must not deadlock; the response
        // returned afterwards has nowhere to go.
        listener->stop();
        return HTTPResponse {200, {}, "never sent"};
    };
    client.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(client.waitForClose(queue.inner));
    EXPECT_EQ(client.received(), "");
    // The stopped event comes through the main queue as well, so the queue has to run once more to
    // deliver it.
    queue.inner.runUntil([this] { return events.size() == 2; }, 5s);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], HTTPListener::Event::stopped());
}

TEST_F(HTTPListenerTest, destroyingTheListenerDropsARequestWaitingOnTheMainQueue)
{
    Client client(startReady());
    auto postedBefore = queue.posted.load();
    client.send("GET / HTTP/1.1\r\n\r\n");
    // Waits up to five seconds by sleeping, not by running the queue, so that the request stays
    // there undelivered.
    for (int i = 0; i < 500 && queue.posted == postedBefore; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_GT(queue.posted.load(), postedBefore);

    listener.reset();
    // The waiting task still runs, now without a listener, and must notice that before it calls
    // the handler, which would add to handled.
    queue.inner.runPending();
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(client.waitForClose(queue.inner));
    EXPECT_EQ(client.received(), "");
}

TEST_F(HTTPListenerTest, aHandlerThatThrowsGetsA500AnswerAndTheConnectionGoesOn)
{
    Client client(startReady());
    respond = [](const HTTPRequest& request) -> HTTPResponse {
        // Only the first request throws, so the second shows whether the connection and the
        // handler still work.
        if (request.target == "/throws")
            throw std::runtime_error("broken");
        return HTTPResponse {200, {}, "fine"};
    };
    // Both requests go out in one piece. The body is just "{}", so the listener must cut at the
    // announced 2 bytes to find the next request line.
    client.send("POST /throws HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}GET /next HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(client.receiveResponses(queue.inner, 2));
    auto responses = completeResponses(client.received());
    EXPECT_EQ(responses[0].head,
        "HTTP/1.1 500 Internal Server Error\r\nConnection: keep-alive\r\nContent-Length: 189\r\n"
        "Content-Type: application/json");
    // The client gets a JSON-RPC error with the code for an internal error; the exception's own
    // text, "broken", stays out of it.
    EXPECT_EQ(responses[0].body,
        R"({"error":{"code":-32603,"message":"Vellory could not answer this request because of an unexpected )"
        R"(problem inside the app. Try again; if it keeps failing, restart Vellory."},"jsonrpc":"2.0"})");
    EXPECT_EQ(responses[1].body, "fine");
    EXPECT_FALSE(client.peerClosed());
}
