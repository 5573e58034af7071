#pragma once

#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolKit.h"

#include <vector>

namespace vellory {

// The seven tools that change the manuscript's sections and blocks, over the kit's lookups.
class ManuscriptEditingTools : private ToolKit {
public:
    explicit ManuscriptEditingTools(const ToolKit& kit);

    // In the order clients are shown them.
    std::vector<Tool> tools() const;

private:
    ToolResult createSection(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult updateSection(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult moveSection(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult deleteSection(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult appendBlocks(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult updateBlock(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult deleteBlock(const ToolArguments& arguments, const ToolContext& context) const;
};

} // namespace vellory
