#pragma once

#include "mcp/tools/Param.h"
#include "mcp/tools/ToolArguments.h"
#include "mcp/tools/ToolContext.h"
#include "mcp/tools/ToolResult.h"
#include "model/file/RawValue.h"
#include "platform/json/JSONValue.h"

#include <functional>
#include <string>
#include <vector>

namespace vellory {

// One MCP tool: what clients are told about it and the handler that runs it. The handler runs on
// the main thread (or, for a tool that runs on a snapshot, on a worker over a copy of the
// library), holds its own copy of the tool kit, and fails by throwing ToolError, StoreError or
// ExportError.
struct Tool {
    enum class Group { project, manuscript, review, storyBible, output };
    using Handler = std::function<ToolResult(const ToolArguments&, const ToolContext&)>;

    std::string name {};
    // One short sentence.
    std::string summary {};
    // The long text models read; empty means the summary.
    std::string description {};
    Group group = Group::project;
    // Changes nothing: sent as the read-only hint and copied into the activity log.
    bool readOnly = false;
    // Deletes something: sent as the destructive hint.
    bool destructive = false;
    // Long work that changes no project: the server runs it on a worker over a snapshot of the
    // library taken when the call comes, so that it holds up neither the author nor other clients.
    bool runsOnSnapshot = false;
    std::vector<Param> params {};
    Handler handler {};

    const std::string& effectiveDescription() const { return description.empty() ? summary : description; }
    JSONValue inputSchema() const { return Param::objectSchema(params); }
};

// The groups' raw values are their headings in the settings' tool list.
template<> struct RawValues<Tool::Group> {
    static constexpr std::array<std::pair<Tool::Group, std::string_view>, 5> table {{
        {Tool::Group::project, "Project"},
        {Tool::Group::manuscript, "Manuscript"},
        {Tool::Group::review, "Review"},
        {Tool::Group::storyBible, "Story bible"},
        {Tool::Group::output, "Output"},
    }};
};

} // namespace vellory
