#pragma once

#include "platform/json/JSONValue.h"

#include <array>
#include <string>
#include <string_view>

namespace vellory {

// What the MCP server says about itself: its name, the protocol versions it speaks, its
// description and what it tells a model about working with the author. vellory-mcp answers with
// the same words when no server is running, and links only this part of the server.
class MCPServerInfo {
public:
    // Newest first; the first is what initialize falls back to.
    static constexpr std::array<std::string_view, 4> sessionVersions {
        "2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};
    static constexpr std::array<std::string_view, 1> perRequestVersions {"2026-07-28"};
    static constexpr std::array<std::string_view, 5> supportedVersions {
        "2026-07-28", "2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};
    // Matches the server's name as clients configure it.
    static constexpr std::string_view serverName = "vellory";

    static JSONValue serverInfo(std::string_view version);
    // The session version initialize settles on: the one asked for in its params when this server
    // speaks it, else the newest.
    static std::string sessionVersion(const JSONValue::Object& initializeParams);
    static bool isSessionVersion(std::string_view version);
    static bool isPerRequestVersion(std::string_view version);
    // supportedVersions as a JSON array, for the answers that list them.
    static JSONValue::Array supportedVersionList();
    // What a model is told about working with the author, in initialize and server/discover.
    static const std::string& instructions();
    // A result of the per-request mode: complete, and who answered.
    static JSONValue completed(JSONValue::Object result, std::string_view serverVersion);
};

} // namespace vellory
