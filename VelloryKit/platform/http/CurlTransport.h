#pragma once

#include "platform/http/HTTPTransport.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace vellory {

// The HTTP transport over libcurl. Transfers run on one network thread of the transport's own and
// resume their tasks on the main queue. It keeps no cookies, reads no netrc, follows no redirects
// (a 3xx is an answer like any other), sends no "Expect:", never speaks verbosely, and always
// checks certificates. Plain http goes only to a loopback host, and a loopback host is reached
// without any proxy the environment names. Cancelling a task aborts its transfer and closes its
// connection.
//
// The transport must go before the main queue its transfers resume on.
class CurlTransport final : public HTTPTransport {
public:
    struct Options {
        // Trusted besides the system's certificate authorities; only tests pass one.
        std::optional<std::filesystem::path> extraCAFile;
        // The longest a whole transfer may take.
        std::chrono::milliseconds maxTransferTime {std::chrono::seconds(600)};
        // Shortens every request's idle limit to at most this; tests use it.
        std::optional<std::chrono::seconds> idleLimitCap;
    };

    CurlTransport();
    explicit CurlTransport(Options options);
    ~CurlTransport() override;

    Task<HTTPClientResponse> send(HTTPClientRequest request) override;

private:
    class Engine;
    struct Transfer;
    class TransferAwaiter;

    static Task<HTTPClientResponse> transfer(std::shared_ptr<Engine> engine, HTTPClientRequest request);

    std::shared_ptr<Engine> engine_;
};

} // namespace vellory
