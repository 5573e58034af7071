/*
 * Speaks HTTP/1.1 directly over one kept socket to a loopback address, and hands what it does not
 * take on to the fallback transport. send() decides which way a request goes, endpointFor() works
 * out the address, connect() opens the socket, and exchange() writes the request and reads the
 * answer. The endpoint, the socket and the bytes read ahead are shared between calls, so they are
 * touched under the mutex. When a kept connection turns out to be closed, the request is sent once
 * more on a new one; other failures close the socket and are thrown.
 */
#include "bridge/LoopbackBridgeTransport.h"

#include "platform/http/ChunkSize.h"
#include "platform/http/HTTPFailure.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

namespace vellory {

namespace {

// Longer heads are no answer of the application's.
constexpr std::size_t maxHeadBytes = 64 * 1024;
// What one receive asks for: long answers (the tool list, a whole manuscript) come in few pieces.
constexpr std::size_t receiveChunk = 256 * 1024;

struct URLFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// libcurl allocates the part, so it is copied and freed here. A part the URL lacks gives none,
// which callers use to tell whether a port or user was written out.
std::optional<std::string> urlPart(CURLU* url, CURLUPart which, unsigned flags = 0)
{
    char* value = nullptr;
    if (curl_url_get(url, which, &value, flags) != CURLUE_OK || !value)
        return std::nullopt;
    std::string text(value);
    curl_free(value);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char above 127 can
               // be.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

[[noreturn]] void badAnswer(std::string description)
{
    throw HTTPFailure(HTTPFailure::Kind::badServerResponse, std::move(description));
}

// Appends what the socket gives, at most `limit` bytes; 0 at the end of input. The bytes land in
// a scratch area first, so that a long receive costs no clearing of room that nothing fills.
std::size_t receiveInto(int socket, std::string& buffer, std::size_t limit = receiveChunk)
{
    thread_local const std::unique_ptr<char[]> scratch(new char[receiveChunk]);
    for (;;) {
        const ssize_t count = ::recv(socket, scratch.get(), std::min(limit, receiveChunk), 0);
        if (count >= 0) {
            buffer.append(scratch.get(), static_cast<std::size_t>(count));
            return static_cast<std::size_t>(count);
        }
        if (errno == EINTR)
            continue;
        // The socket blocks, so this error means that the receive limit set in connect() ran out.
        // The limit holds for each receive, not for the answer as a whole.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            throw HTTPFailure(HTTPFailure::Kind::timedOut, "The application did not answer in time.");
        // A reset counts as the end of input, so that exchange() can treat a dropped kept
        // connection like one that was closed.
        if (errno == ECONNRESET)
            return 0;
        throw HTTPFailure(HTTPFailure::Kind::connectionLost, std::strerror(errno));
    }
}

// The body of a chunked answer, from `raw` (what follows the head) and the socket.
std::string dechunked(int socket, std::string raw, std::optional<std::size_t> limit)
{
    std::string body;
    std::size_t at = 0;
    // Gives the next line without its line end and moves `at` past it, receiving more as needed.
    // The view points into `raw`, so it must be used before the next receive or erase.
    auto line = [&]() -> std::string_view {
        std::size_t end;
        while ((end = raw.find("\r\n", at)) == std::string::npos) {
            if (raw.size() - at > maxHeadBytes)
                badAnswer("A chunk of the answer is malformed.");
            if (receiveInto(socket, raw) == 0)
                throw HTTPFailure(HTTPFailure::Kind::connectionLost, "The connection closed in the middle of an answer.");
        }
        std::string_view text(raw.data() + at, end - at);
        at = end + 2;
        return text;
    };
    // For "4\r\nWiki\r\n0\r\n\r\n" the first line is "4" and `at` becomes 3; four bytes go to the
    // body and `at` becomes 9. The next size is 0, the empty line ends the trailer, and "Wiki" is
    // returned.
    for (;;) {
        const auto chunkSize = http::chunkSize(line());
        if (!chunkSize)
            badAnswer("A chunk of the answer is malformed.");
        const auto size = static_cast<std::size_t>(*chunkSize);
        if (size == 0) {
            // Trailer fields, if any, up to the empty line.
            while (!line().empty()) {
            }
            return body;
        }
        // Checked before the chunk is received, so an oversized one is refused without being read
        // in.
        if (limit && body.size() + size > *limit)
            badAnswer("The answer is too long.");
        // The two extra bytes are the line end that follows a chunk's data.
        while (raw.size() < at + size + 2) {
            if (receiveInto(socket, raw) == 0)
                throw HTTPFailure(HTTPFailure::Kind::connectionLost, "The connection closed in the middle of an answer.");
        }
        if (raw.compare(at + size, 2, "\r\n") != 0)
            badAnswer("A chunk of the answer is malformed.");
        body.append(raw, at, size);
        at += size + 2;
        // What was read is dropped from time to time, so that a long answer is not held twice.
        if (at > receiveChunk) {
            raw.erase(0, at);
            at = 0;
        }
    }
}

} // namespace

LoopbackBridgeTransport::LoopbackBridgeTransport(std::shared_ptr<BridgeTransport> fallback)
    : fallback_(std::move(fallback))
{
}

LoopbackBridgeTransport::~LoopbackBridgeTransport()
{
    disconnect();
}

// Keeps the result for the last URL, so repeated requests do not parse it again. An empty address
// means that this transport does not serve the URL; that is remembered too, since the URL is
// stored before the checks that can return early.
const LoopbackBridgeTransport::Endpoint& LoopbackBridgeTransport::endpointFor(const std::string& url)
{
    if (endpoint_.url == url)
        return endpoint_;
    endpoint_ = Endpoint {.url = url};
    std::unique_ptr<CURLU, URLFree> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return endpoint_;
    const auto scheme = urlPart(handle.get(), CURLUPART_SCHEME);
    const auto host = urlPart(handle.get(), CURLUPART_HOST);
    const auto port = urlPart(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    // exchange() sends just the headers it is given and makes no credentials from a URL, so one
    // with a user name is left to the fallback.
    if (!scheme || *scheme != "http" || !host || !port || urlPart(handle.get(), CURLUPART_USER))
        return endpoint_;
    unsigned number = 0;
    if (std::from_chars(port->data(), port->data() + port->size(), number).ec != std::errc() || number == 0
        || number > 65535)
        return endpoint_;
    // "localhost" is taken as the IPv4 address without a lookup, while the Host header keeps the
    // name as written.
    if (*host == "127.0.0.1" || *host == "localhost") {
        endpoint_.address = "127.0.0.1";
    } else if (*host == "[::1]") {
        endpoint_.address = "::1";
        endpoint_.isIPv6 = true;
    } else {
        return endpoint_;
    }
    endpoint_.port = static_cast<std::uint16_t>(number);
    endpoint_.hostHeader = *host;
    if (urlPart(handle.get(), CURLUPART_PORT))
        endpoint_.hostHeader += ":" + *port;
    endpoint_.target = urlPart(handle.get(), CURLUPART_PATH).value_or("/");
    if (endpoint_.target.empty())
        endpoint_.target = "/";
    if (auto query = urlPart(handle.get(), CURLUPART_QUERY))
        endpoint_.target += "?" + *query;
    return endpoint_;
}

// Needs endpoint_ filled in for this request's URL and no socket open, as the descriptor is simply
// overwritten.
void LoopbackBridgeTransport::connect(const HTTPClientRequest& request)
{
    const int family = endpoint_.isIPv6 ? AF_INET6 : AF_INET;
    socket_ = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        throw HTTPFailure(HTTPFailure::Kind::cannotConnect, std::strerror(errno));
    const int on = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Set before connecting, because on Linux the send limit bounds connect() as well. A limit of
    // 0 means waiting without end.
    const timeval limit {static_cast<time_t>(request.timeout.count()), 0};
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_storage address {};
    socklen_t length = 0;
    if (endpoint_.isIPv6) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(endpoint_.port);
        ::inet_pton(AF_INET6, endpoint_.address.c_str(), &v6.sin6_addr);
        length = sizeof v6;
    } else {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(endpoint_.port);
        ::inet_pton(AF_INET, endpoint_.address.c_str(), &v4.sin_addr);
        length = sizeof v4;
    }
    int result;
    do
        result = ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), length);
    while (result < 0 && errno == EINTR);
    if (result < 0) {
        // Read before disconnect(), whose close could change errno.
        const std::string reason = std::strerror(errno);
        disconnect();
        throw HTTPFailure(HTTPFailure::Kind::cannotConnect,
            "Could not connect to " + endpoint_.hostHeader + ": " + reason);
    }
    // Recorded only once connected, as send() compares it to decide whether the socket can serve
    // the next request.
    connectedURL_ = request.url;
}

// May be called with no socket open. Bytes read ahead go too: they belong to the old connection
// and would be taken for the start of the next answer.
void LoopbackBridgeTransport::disconnect()
{
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
    connectedURL_.clear();
    pending_.clear();
}

HTTPClientResponse LoopbackBridgeTransport::send(const HTTPClientRequest& request, std::stop_token stop)
{
    // The blocking socket calls below do not watch a stop token, so a request that might be
    // cancelled takes the fallback.
    if (stop.stop_possible() || (request.method != "POST" && request.method != "GET"))
        return fallback_->send(request, std::move(stop));
    // The socket carries one exchange at a time. A second caller does not wait for it but goes
    // through the fallback.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock)
        return fallback_->send(request, std::move(stop));
    if (endpointFor(request.url).address.empty())
        return fallback_->send(request, std::move(stop));
    if (connectedURL_ != request.url)
        disconnect();
    try {
        const bool reused = socket_ >= 0;
        if (!reused)
            connect(request);
        HTTPClientResponse response;
        if (exchange(request, reused, response))
            return response;
        // The server had closed the kept connection: the request never reached it.
        disconnect();
        connect(request);
        response = {};
        // The result needs no check: with `reused` false, exchange() either returns true or
        // throws.
        exchange(request, false, response);
        return response;
    } catch (...) {
        // After a failure part of an answer may still be on its way, so the connection cannot be
        // used for another request.
        disconnect();
        throw;
    }
}

// Gives false only when a reused connection proves closed before a byte of the answer came, which
// tells send() to connect again. Otherwise it fills the response and gives true, or throws.
bool LoopbackBridgeTransport::exchange(const HTTPClientRequest& request, bool reused, HTTPClientResponse& response)
{
    std::string head = request.method + " " + endpoint_.target + " HTTP/1.1\r\nHost: " + endpoint_.hostHeader + "\r\n";
    for (const auto& [name, value] : request.headers)
        head += name + ": " + value + "\r\n";
    if (request.body)
        head += "Content-Length: " + std::to_string(request.body->size()) + "\r\n";
    head += "\r\n";

    // Head and body in one send, the body where it is.
    iovec parts[2] = {{head.data(), head.size()},
        {const_cast<char*>(request.body ? request.body->data() : ""), request.body ? request.body->size() : 0}};
    msghdr message {};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    std::size_t left = head.size() + parts[1].iov_len;
    while (left > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE that
        // could end the process.
        const ssize_t sent = ::sendmsg(socket_, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0) {
            // Only while nothing has been sent; after a partial send the failure is reported
            // instead of repeated.
            if (reused && left == head.size() + parts[1].iov_len && (errno == EPIPE || errno == ECONNRESET))
                return false;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                throw HTTPFailure(HTTPFailure::Kind::timedOut, "The application did not take the request in time.");
            throw HTTPFailure(HTTPFailure::Kind::connectionLost, std::strerror(errno));
        }
        left -= static_cast<std::size_t>(sent);
        // Moves the parts past what was sent. With a head of 200 bytes, a body of 1000 and 250
        // sent, the first step uses up the head and the second takes 50 off the body, so the next
        // send starts at body byte 50 with 950 left.
        for (auto done = static_cast<std::size_t>(sent); done > 0 && message.msg_iovlen > 0;) {
            const std::size_t step = std::min(done, message.msg_iov->iov_len);
            message.msg_iov->iov_base = static_cast<char*>(message.msg_iov->iov_base) + step;
            message.msg_iov->iov_len -= step;
            done -= step;
            if (message.msg_iov->iov_len == 0) {
                ++message.msg_iov;
                --message.msg_iovlen;
            }
        }
    }

    // Bytes that came in behind the previous answer are the start of this one.
    std::string buffer = std::move(pending_);
    pending_.clear();
    std::size_t headEnd;
    int status = 0;
    for (;;) {
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > maxHeadBytes)
                badAnswer("The answer's head is too long.");
            if (receiveInto(socket_, buffer) == 0) {
                // Nothing at all came on a kept connection, so the server had closed it; a partial
                // head is a failure.
                if (buffer.empty() && reused)
                    return false;
                throw HTTPFailure(HTTPFailure::Kind::connectionLost, "The connection closed before an answer came.");
            }
        }
        headEnd += 4;
        const std::string_view statusLine(buffer.data(), buffer.find("\r\n"));
        // In "HTTP/1.1 200 OK" the blank is at index 8 and the status at 9 to 11, so 12 characters
        // are the least that can be read.
        if (!statusLine.starts_with("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' '
            || std::from_chars(statusLine.data() + 9, statusLine.data() + 12, status).ec != std::errc())
            badAnswer("The answer is no HTTP answer.");
        // An interim answer is followed by the real one.
        if (status >= 200 || status < 100)
            break;
        // What follows the interim head stays in the buffer, and the loop searches it before
        // receiving more.
        buffer.erase(0, headEnd);
    }

    response.status = status;
    // HTTP/1.1 keeps connections open unless told otherwise, HTTP/1.0 does not; a Connection field
    // read below overrides this.
    bool keep = buffer.compare(0, 8, "HTTP/1.1") == 0;
    bool chunked = false;
    std::optional<std::size_t> length;
    std::size_t at = buffer.find("\r\n") + 2;
    // headEnd lies behind the empty line, so headEnd - 2 is where that line starts. For "HTTP/1.1
    // 200 OK\r\nA: 1\r\n\r\n" headEnd is 25: the field starts at 17, `at` moves to 23, and the
    // loop ends.
    while (at < headEnd - 2) {
        const std::size_t end = buffer.find("\r\n", at);
        const std::string_view field(buffer.data() + at, end - at);
        at = end + 2;
        const auto colon = field.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = bridgehttp::trimmed(field.substr(0, colon));
        const std::string_view value = bridgehttp::trimmed(field.substr(colon + 1));
        response.headers.emplace_back(std::string(name), std::string(value));
        if (equalsIgnoringCase(name, "Content-Length")) {
            std::size_t announced = 0;
            if (std::from_chars(value.data(), value.data() + value.size(), announced).ec != std::errc())
                badAnswer("The answer's length is malformed.");
            length = announced;
        } else if (equalsIgnoringCase(name, "Transfer-Encoding")) {
            // Chunked framing applies when it is the last coding named, as in "gzip, chunked", so
            // the end of the value is compared.
            chunked = value.size() >= 7 && equalsIgnoringCase(value.substr(value.size() - 7), "chunked");
        } else if (equalsIgnoringCase(name, "Connection")) {
            keep = !equalsIgnoringCase(value, "close");
        }
    }

    const auto limit = request.maxBodySize;
    // These statuses have no body, whatever their headers say. After them chunked framing goes
    // before Content-Length, as HTTP requires when both are present.
    if (status == 204 || status == 304) {
        pending_ = buffer.substr(headEnd);
    } else if (chunked) {
        response.body = dechunked(socket_, buffer.substr(headEnd), limit);
    } else if (length) {
        if (limit && *length > *limit)
            badAnswer("The answer is too long.");
        // The length is only announced, so the room taken up front is capped; a longer body grows
        // as it arrives.
        response.body.reserve(std::min(*length, bridgehttp::maxReservedBody));
        // With a length of 10 and 4 bytes behind the head, all 4 are taken and 6 are received
        // below. With 13 there, 10 are taken and the other 3 wait in pending_.
        response.body.append(buffer, headEnd, std::min(*length, buffer.size() - headEnd));
        if (buffer.size() - headEnd > *length)
            pending_ = buffer.substr(headEnd + *length);
        while (response.body.size() < *length) {
            // Asking for no more than is missing keeps the next answer's bytes out of this body.
            if (receiveInto(socket_, response.body, std::min(receiveChunk, *length - response.body.size())) == 0)
                throw HTTPFailure(HTTPFailure::Kind::connectionLost, "The connection closed in the middle of an answer.");
        }
    } else {
        // The answer ends where the connection does.
        response.body = buffer.substr(headEnd);
        while (receiveInto(socket_, response.body) > 0) {
            if (limit && response.body.size() > *limit)
                badAnswer("The answer is too long.");
        }
        // The socket has reached its end and cannot carry another request.
        keep = false;
    }
    if (!keep)
        disconnect();
    return true;
}

} // namespace vellory
