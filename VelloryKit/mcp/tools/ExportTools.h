#pragma once

#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolKit.h"

#include <vector>

namespace vellory {

// The export tool: export_project, over the kit's lookups.
class ExportTools : private ToolKit {
public:
    explicit ExportTools(const ToolKit& kit);

    // In the order clients are shown them.
    std::vector<Tool> tools() const;

private:
    ToolResult exportProject(const ToolArguments& arguments, const ToolContext& context) const;
};

} // namespace vellory
