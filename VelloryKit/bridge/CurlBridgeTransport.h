#pragma once

#include "bridge/BridgeTransport.h"

namespace vellory {

// The bridge's transport over libcurl's blocking interface, with one easy handle per thread so
// that each thread keeps its connection to the application alive between requests. Never through
// a proxy, never verbose, never by signals; no cookies, netrc or redirects.
class CurlBridgeTransport final : public BridgeTransport {
public:
    CurlBridgeTransport();
    HTTPClientResponse send(const HTTPClientRequest& request, std::stop_token stop = {}) override;
};

} // namespace vellory
