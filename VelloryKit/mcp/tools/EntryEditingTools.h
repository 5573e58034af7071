#pragma once

#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolKit.h"

#include <vector>

namespace vellory {

// The five story-bible tools that change entries, their links and their relationships, over the
// kit's lookups.
class EntryEditingTools : private ToolKit {
public:
    explicit EntryEditingTools(const ToolKit& kit);

    // In the order clients are shown them.
    std::vector<Tool> tools() const;

private:
    ToolResult createEntry(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult updateEntry(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult deleteEntry(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult linkEntry(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult relateEntries(const ToolArguments& arguments, const ToolContext& context) const;
};

} // namespace vellory
