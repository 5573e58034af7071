#pragma once

#include "bridge/BridgeTransport.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace vellory {

// The bridge's transport to the application on this computer: plain HTTP/1.1 over one kept-alive
// loopback connection with a blocking socket, so that relaying a message costs one send and the
// receives of its answer, with no polling around them. Everything else goes to the fallback: https,
// any other host, a request that may be stopped (the watcher's probes), and a request made while
// another thread holds the connection.
//
// A kept connection the server closed while it was idle is opened again and the request sent once
// more, but only when nothing at all came back on it.
class LoopbackBridgeTransport final : public BridgeTransport {
public:
    explicit LoopbackBridgeTransport(std::shared_ptr<BridgeTransport> fallback);
    ~LoopbackBridgeTransport() override;
    LoopbackBridgeTransport(const LoopbackBridgeTransport&) = delete;
    LoopbackBridgeTransport& operator=(const LoopbackBridgeTransport&) = delete;

    HTTPClientResponse send(const HTTPClientRequest& request, std::stop_token stop = {}) override;

private:
    // Where a URL leads, read once per URL text.
    struct Endpoint {
        std::string url {};
        // Empty: not a loopback http URL.
        std::string address {};
        bool isIPv6 = false;
        std::uint16_t port = 0;
        std::string hostHeader {};
        std::string target {};
    };

    const Endpoint& endpointFor(const std::string& url);
    void connect(const HTTPClientRequest& request);
    void disconnect();
    // False when the kept connection turned out closed before anything came back.
    bool exchange(const HTTPClientRequest& request, bool reused, HTTPClientResponse& response);

    const std::shared_ptr<BridgeTransport> fallback_;
    std::mutex mutex_;
    Endpoint endpoint_;
    int socket_ = -1;
    // The endpoint the socket is connected to.
    std::string connectedURL_;
    // Bytes received past the answer being read.
    std::string pending_;
};

} // namespace vellory
