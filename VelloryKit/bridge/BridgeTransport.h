#pragma once

#include "platform/http/HTTPTransport.h"

#include <stop_token>

namespace vellory {

// How vellory-mcp sends one request and waits for its answer. Called from the relay and from the
// watcher at once, each on its own thread. Fails with HTTPFailure; a stop request ends a transfer
// in flight (HTTPFailure::Kind::cancelled).
class BridgeTransport {
public:
    virtual ~BridgeTransport() = default;
    virtual HTTPClientResponse send(const HTTPClientRequest& request, std::stop_token stop = {}) = 0;
};

} // namespace vellory
