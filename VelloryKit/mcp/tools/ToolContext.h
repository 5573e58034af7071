#pragma once

#include <string>

namespace vellory {

// Who calls a tool: for a call over MCP, the connected client's name. Handlers write it as the
// author of what they add; the activity log shows it.
struct ToolContext {
    std::string actor {};

    friend bool operator==(const ToolContext&, const ToolContext&) = default;
};

} // namespace vellory
