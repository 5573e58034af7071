#pragma once

#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolKit.h"

#include <vector>

namespace vellory {

// The story-bible tools; those that change entries are in EntryEditingTools.cpp, over the kit's lookups.
class StoryBibleTools : private ToolKit {
public:
    explicit StoryBibleTools(const ToolKit& kit);

    // In the order clients are shown them.
    std::vector<Tool> tools() const;

private:
    ToolResult listEntries(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult getEntry(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult createEntry(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult updateEntry(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult deleteEntry(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult linkEntry(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult relateEntries(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult findMentions(const ToolArguments& arguments, const ToolContext& context) const;
};

} // namespace vellory
