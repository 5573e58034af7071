// The bridge's loopback transport against a scripted server on 127.0.0.1: the request it writes,
// the answers it reads (by length, in chunks, to the end of the connection), the one connection it
// keeps, a kept connection the server closed, and what it leaves to the fallback.

#include "bridge/LoopbackBridgeTransport.h"
#include "platform/http/HTTPFailure.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

using namespace vellory;

namespace {

// Accepts connections one after another; for each request read (head and Content-Length body) it
// writes the next scripted answer, and closes the connection after it when the script says so.
class ScriptedServer {
public:
    // The bytes go out exactly as they are given, so a script can hold broken framing, an answer
    // cut short or two heads in a row.
    struct Answer {
        std::string bytes;
        bool closeAfter = false;
    };

    explicit ScriptedServer(std::deque<Answer> answers)
        : answers_(std::move(answers))
    {
        // The port is left at zero for the system to pick, then read back with getsockname.
        // Listening starts before the thread does, so a client may connect as soon as the
        // constructor returns: its connection waits in the queue until it is accepted.
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(listener_, 8), 0);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedServer()
    {
        // The order matters. The flag is set first, then both sockets are shut down to wake the
        // thread from accept or recv, and the listener is closed only after the join, so that the
        // thread never works with a descriptor that is already closed.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        // A connection the client keeps open must not hold the server up.
        if (const int open = current_; open >= 0)
            ::shutdown(open, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }

    // The query is part of the test: it has to reach the request line unchanged.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/mcp?x=1"; }
    std::vector<std::string> requests()
    {
        // Returns a copy made under the lock, because the server thread may still be adding to the
        // list.
        std::lock_guard lock(mutex_);
        return requests_;
    }

    std::uint16_t port = 0;
    std::atomic<int> connections = 0;

private:
    // Serves one connection at a time. A second one is accepted only when the first has ended, so
    // a client that opened a new connection while holding the old one would get no answer.
    void serve()
    {
        for (;;) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0 || stopping_) {
                if (connection >= 0)
                    ::close(connection);
                return;
            }
            // Published so that the destructor can shut down a connection this thread is blocked
            // on.
            current_ = connection;
            ++connections;
            // Lives as long as the connection, so bytes read past the end of one request are kept
            // for the next.
            std::string buffer;
            bool open = true;
            while (open) {
                std::size_t headEnd;
                char chunk[4096];
                // The head may arrive in pieces, so the search is repeated after each read. If the
                // client closes first, headEnd stays npos and the connection is given up below.
                while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
                    const ssize_t count = ::recv(connection, chunk, sizeof chunk, 0);
                    if (count <= 0)
                        break;
                    buffer.append(chunk, static_cast<std::size_t>(count));
                }
                if (headEnd == std::string::npos)
                    break;
                std::size_t length = 0;
                // A match beyond the head would belong to the body and is ignored. The prefix is
                // 16 characters long, and stoul stops at the line's end. Without the header the
                // body counts as empty.
                if (auto at = buffer.find("Content-Length: "); at != std::string::npos && at < headEnd)
                    length = std::stoul(buffer.substr(at + 16));
                while (buffer.size() < headEnd + 4 + length) {
                    const ssize_t count = ::recv(connection, chunk, sizeof chunk, 0);
                    if (count <= 0)
                        break;
                    buffer.append(chunk, static_cast<std::size_t>(count));
                }
                Answer answer;
                {
                    std::lock_guard lock(mutex_);
                    // Recorded before the answer is sent, so a test that has its answer will find
                    // the request in the list.
                    requests_.push_back(buffer.substr(0, headEnd + 4 + length));
                    // With the script used up, this leaves the request loop and the connection is
                    // closed without an answer; the request has been recorded all the same.
                    if (answers_.empty())
                        break;
                    answer = answers_.front();
                    answers_.pop_front();
                }
                buffer.erase(0, headEnd + 4 + length);
                ::send(connection, answer.bytes.data(), answer.bytes.size(), MSG_NOSIGNAL);
                open = !answer.closeAfter;
            }
            // Cleared before the close, since the system may give the same number to another
            // descriptor, which the destructor would then shut down.
            current_ = -1;
            ::close(connection);
        }
    }

    int listener_ = -1;
    std::atomic<int> current_ = -1;
    std::atomic<bool> stopping_ = false;
    // Guards answers_ and requests_. The counters and flags that both threads touch are atomic
    // instead.
    std::mutex mutex_;
    std::deque<Answer> answers_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// Stands for libcurl: counts what it is given.
class CountingFallback final : public BridgeTransport {
public:
    HTTPClientResponse send(const HTTPClientRequest&, std::stop_token) override
    {
        ++calls;
        // A status and body that none of the scripted answers use, so a test can tell which way a
        // request went.
        return {299, {}, "fallback"};
    }
    int calls = 0;
};

HTTPClientRequest post(const std::string& url, std::string body)
{
    // Sets no Content-Length, so the one the server sees was added by the transport.
    return {.method = "POST",
        .url = url,
        .headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer t"}},
        .body = std::move(body),
        .timeout = std::chrono::seconds(10)};
}

std::string withLength(std::string_view head, std::string_view body)
{
    // The head has to end with a line break of its own, because the length follows directly as the
    // next header line. A body of "one" gives "Content-Length: 3", a blank line and the three
    // bytes.
    return std::string(head) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

} // namespace

TEST(LoopbackTransport, answersOfEveryFramingComeBackWholeOverOneKeptConnection)
{
    // Too long to count on a single read, so the transport has to go on until the stated length is
    // reached.
    const std::string longBody(300'000, 'x');
    // Each answer has a trap. The first has a lower-case header name, no space after its colon and
    // spaces at the line's end. The second puts an interim 100 before the real answer. The third
    // has a chunk extension, a trailer and line breaks inside a chunk of hexadecimal E, 14 bytes.
    // The fourth has no body at all.
    ScriptedServer server({
        {withLength("HTTP/1.1 200 OK\r\nMcp-Session-Id: abc\r\ncontent-type:application/json  \r\n", R"({"a":1})")},
        {"HTTP/1.1 100 Continue\r\n\r\n" + withLength("HTTP/1.1 200 OK\r\n", longBody)},
        {"HTTP/1.1 202 Accepted\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n6;x=y\r\npedia \r\n"
         "E\r\nin \r\n\r\nchunks.\r\n0\r\nTrailer: t\r\n\r\n"},
        {withLength("HTTP/1.1 404 Not Found\r\n", "")},
    });
    auto fallback = std::make_shared<CountingFallback>();
    LoopbackBridgeTransport transport(fallback);

    const HTTPClientResponse first = transport.send(post(server.url(), R"({"jsonrpc":"2.0"})"));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, R"({"a":1})");
    EXPECT_EQ(first.header("mcp-session-id"), "abc");
    EXPECT_EQ(first.header("Content-Type"), "application/json");
    EXPECT_EQ(transport.send(post(server.url(), "2")).body, longBody);
    const HTTPClientResponse chunked = transport.send(post(server.url(), "3"));
    EXPECT_EQ(chunked.status, 202);
    EXPECT_EQ(chunked.body, "Wikipedia in \r\n\r\nchunks.");
    EXPECT_EQ(transport.send(post(server.url(), "")).status, 404);

    // Sharing one connection also proves that each answer was read to its very end. Had the
    // chunked answer's trailer been left unread, it would have been taken for the start of the
    // 404.
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(fallback->calls, 0);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    // Compared byte for byte, so the order of the headers counts too: Host first, then the
    // caller's headers, then the length, here 17 for the JSON body.
    EXPECT_EQ(requests[0],
        "POST /mcp?x=1 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port)
            + "\r\nContent-Type: application/json\r\nAuthorization: Bearer t\r\nContent-Length: 17\r\n\r\n"
              R"({"jsonrpc":"2.0"})");
    // An empty body still states its length.
    EXPECT_TRUE(requests[3].ends_with("Content-Length: 0\r\n\r\n"));
}

TEST(LoopbackTransport, aClosedConnectionIsOpenedAgainOnlyWhenTheRequestCannotHaveArrived)
{
    ScriptedServer server({
        // The server says it closes, then closes after an answer that runs to the end.
        {withLength("HTTP/1.1 200 OK\r\nConnection: close\r\n", "one"), true},
        {"HTTP/1.1 200 OK\r\n\r\nto the end", true},
        // Kept open by its answer, then closed by the server while idle.
        {withLength("HTTP/1.1 200 OK\r\n", "three"), true},
        {withLength("HTTP/1.1 200 OK\r\n", "four")},
        // Half an answer, then the end: the request did arrive, so it is not sent again.
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", true},
        {withLength("HTTP/1.1 200 OK\r\n", "six")},
    });
    LoopbackBridgeTransport transport(std::make_shared<CountingFallback>());
    EXPECT_EQ(transport.send(post(server.url(), "1")).body, "one");
    EXPECT_EQ(transport.send(post(server.url(), "2")).body, "to the end");
    EXPECT_EQ(transport.send(post(server.url(), "3")).body, "three");
    // Sent on the kept connection the server closed, then again on a new one.
    EXPECT_EQ(transport.send(post(server.url(), "4")).body, "four");
    try {
        transport.send(post(server.url(), "5"));
        ADD_FAILURE() << "a cut answer was taken";
    } catch (const HTTPFailure& failure) {
        // The answer promised 10 bytes and brought 4 before the end, so the caller gets a failure
        // and not the part that did arrive.
        EXPECT_EQ(failure.kind(), HTTPFailure::Kind::connectionLost);
    }
    EXPECT_EQ(transport.send(post(server.url(), "6")).body, "six");
    // Requests 1 and 2 each use up a connection, and 3 opens the third. 4 fails on that one and
    // opens the fourth, 5 reuses the fourth and loses it, and 6 opens the fifth.
    EXPECT_EQ(server.connections, 5);
    std::vector<std::string> bodies;
    for (const std::string& request : server.requests())
        bodies.push_back(request.substr(request.size() - 1));
    // Each body is a single character, so the last byte names the request. "4" is there once
    // because its first try was never read, and "5" once because it was not repeated.
    EXPECT_EQ(bodies, (std::vector<std::string> {"1", "2", "3", "4", "5", "6"}));
}

TEST(LoopbackTransport, failuresAreTypedAndOtherTargetsGoToTheFallback)
{
    auto fallback = std::make_shared<CountingFallback>();
    LoopbackBridgeTransport transport(fallback);
    {
        // The server does not close after the first answer, so the failure has to come from the
        // bytes themselves and not from a lost connection.
        ScriptedServer server({{"SMTP ready\r\n\r\n"}, {withLength("HTTP/1.1 200 OK\r\n", "ok")}});
        try {
            transport.send(post(server.url(), "1"));
            ADD_FAILURE() << "no HTTP answer was taken";
        } catch (const HTTPFailure& failure) {
            EXPECT_EQ(failure.kind(), HTTPFailure::Kind::badServerResponse);
        }
        // The connection that gave no answer is not used again.
        EXPECT_EQ(transport.send(post(server.url(), "2")).body, "ok");
        // The server takes a second connection only after the first has ended, so the transport
        // must also have closed the bad one.
        EXPECT_EQ(server.connections, 2);

        // A port nobody listens on: the server's own, once it has stopped.
        HTTPClientRequest toNobody = post("http://127.0.0.1:1/mcp", "1");
        try {
            transport.send(toNobody);
            ADD_FAILURE() << "connected to nobody";
        } catch (const HTTPFailure& failure) {
            EXPECT_EQ(failure.kind(), HTTPFailure::Kind::cannotConnect);
        }
    }
    // No stop is ever requested. A token that could be stopped is enough to send the request to
    // the fallback, while the empty tokens of the other rows have no stop state.
    std::stop_source stoppable;
    // Each row departs from a plain loopback POST in one way: the scheme, the host, a user in the
    // URL, the method or the token.
    const std::pair<HTTPClientRequest, std::stop_token> others[] = {
        {post("https://127.0.0.1:8417/mcp", "1"), {}},
        {post("http://example.com/mcp", "1"), {}},
        {post("http://user@127.0.0.1:8417/mcp", "1"), {}},
        {HTTPClientRequest {.method = "DELETE", .url = "http://127.0.0.1:8417/mcp"}, {}},
        {post("http://127.0.0.1:8417/mcp", "1"), stoppable.get_token()},
    };
    for (const auto& [request, stop] : others)
        EXPECT_EQ(transport.send(request, stop).body, "fallback") << request.url;
    // The count is exact, so it also shows that none of the sends to the loopback addresses above
    // went to the fallback.
    EXPECT_EQ(fallback->calls, 5);
}
