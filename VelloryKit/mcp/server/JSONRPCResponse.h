#pragma once

#include "mcp/server/HTTPResponse.h"
#include "platform/json/JSONValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// The JSON-RPC answers every part of the MCP server builds, as HTTP responses.
class JSONRPCResponse {
public:
    static HTTPResponse result(const JSONValue& id, JSONValue result);
    // As result, with the result given as compact JSON text.
    static HTTPResponse resultText(const JSONValue& id, std::string_view resultText);
    static HTTPResponse error(int status, int code, std::string message,
        std::optional<JSONValue> data = std::nullopt, const JSONValue* id = nullptr);
};

} // namespace vellory
