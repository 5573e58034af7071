#pragma once

#include "mcp/server/HTTPRequest.h"
#include "mcp/server/HTTPResponse.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// The MCP server's gate, which every request passes before its body is read: a loopback host and
// origin, the endpoint's path and the bearer token. Any thread.
class MCPGate {
public:
    explicit MCPGate(std::string token);

    // The plain-text answer to a request that may not pass; none for one that may.
    std::optional<HTTPResponse> refusal(const HTTPRequest& request) const;
    void setToken(std::string token);

    bool isAuthorized(const HTTPRequest& request) const;
    static bool isLoopbackHost(std::string_view hostHeader);
    static bool isLoopbackOrigin(std::string_view originHeader);
    // Time depends only on the expected text's length; an empty expected text matches nothing.
    static bool constantTimeEquals(std::string_view given, std::string_view expected);

private:
    mutable std::mutex mutex_;
    std::string token_;
};

} // namespace vellory
