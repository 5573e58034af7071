#pragma once

#include "platform/http/URL.h"

#include <optional>
#include <string>

namespace vellory {

// Where one POST of the bridge goes (StdioBridge::Target).
struct BridgeTarget {
    std::string url;
    // Possibly empty.
    std::string token;
    // The application's MCP server is switched on.
    bool enabled = true;

    // From the application's settings file as it is now (parsed again whenever it changed); an
    // override URL or token wins. The stored token goes only to a loopback endpoint.
    static BridgeTarget current(
        const std::optional<URL>& urlOverride, const std::optional<std::string>& tokenOverride);

    friend bool operator==(const BridgeTarget&, const BridgeTarget&) = default;
};

} // namespace vellory
