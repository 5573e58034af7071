#pragma once

#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolKit.h"

#include <vector>

namespace vellory {

// The manuscript tools: the reading ones (get_section, read_manuscript, search), then the editing ones
// (ManuscriptEditingTools.h), over the kit's lookups.
class ManuscriptTools : private ToolKit {
public:
    explicit ManuscriptTools(const ToolKit& kit);

    // In the order clients are shown them.
    std::vector<Tool> tools() const;

private:
    ToolResult getSection(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult readManuscript(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult search(const ToolArguments& arguments, const ToolContext& context) const;
};

} // namespace vellory
