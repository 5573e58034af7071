#pragma once

#include "platform/http/HTTPTransport.h"

#include <cstddef>
#include <stop_token>
#include <string_view>

namespace vellory {

// How vellory-mcp sends one request and waits for its answer. Called from the relay and from the
// watcher at once, each on its own thread. Fails with HTTPFailure; a stop request ends a transfer
// in flight (HTTPFailure::Kind::cancelled).
class BridgeTransport {
public:
    virtual ~BridgeTransport() = default;
    virtual HTTPClientResponse send(const HTTPClientRequest& request, std::stop_token stop = {}) = 0;
};

namespace bridgehttp {

// Bodies announced as longer are grown as they come, so that a wrong length costs no memory.
inline constexpr std::size_t maxReservedBody = 16 * 1024 * 1024;

// A header line's name or value without the blanks and line ends around it.
inline std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace bridgehttp

} // namespace vellory
