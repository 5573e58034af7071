#pragma once

#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolKit.h"
#include "model/time/ProgressReport.h"

#include <memory>
#include <vector>

namespace vellory {

class ProjectCounts;

// The project tools (list_projects, get_editor_context, get_project, create_project, update_project
// and get_progress), over the kit's lookups.
class ProjectTools : private ToolKit {
public:
    explicit ProjectTools(const ToolKit& kit);

    // In the order clients are shown them.
    std::vector<Tool> tools() const;

private:
    ToolResult listProjects(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult getEditorContext(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult getProject(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult createProject(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult updateProject(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult getProgress(const ToolArguments& arguments, const ToolContext& context) const;

    static JSONValue progressJSON(const ProgressReport& report, bool withHistory);
    static JSONValue artDirectionJSON(const ArtDirection& artDirection);
    // One project in list_projects.
    JSONValue projectListEntry(const Project& project, bool open) const;

    // Shared by the copies of this group that the tools' handlers hold.
    std::shared_ptr<ProjectCounts> counts_;
};

} // namespace vellory
