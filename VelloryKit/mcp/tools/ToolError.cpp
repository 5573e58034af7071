/*
 * Builds tool errors of three kinds through named functions, since the constructor is private; the
 * sentence passes through unchanged, except that an unknown tool's name gets a fixed lead-in.
 */
#include "mcp/tools/ToolError.h"

#include <utility>

namespace vellory {

ToolError::ToolError(Kind kind, std::string message)
    : Error(std::move(message))
    , kind_(kind)
{
}

ToolError ToolError::unknownTool(std::string name)
{
    return ToolError(Kind::unknownTool, "Unknown tool: " + name);
}

ToolError ToolError::invalidArguments(std::string sentence)
{
    return ToolError(Kind::invalidArguments, std::move(sentence));
}

ToolError ToolError::failed(std::string sentence)
{
    return ToolError(Kind::failed, std::move(sentence));
}

} // namespace vellory
