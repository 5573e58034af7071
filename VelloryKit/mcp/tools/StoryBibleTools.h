#pragma once

#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolKit.h"

#include <vector>

namespace vellory {

// The story-bible tools: the reading ones (list_entries, get_entry), the editing ones
// (EntryEditingTools.h), then find_mentions, over the kit's lookups.
class StoryBibleTools : private ToolKit {
public:
    explicit StoryBibleTools(const ToolKit& kit);

    // In the order clients are shown them.
    std::vector<Tool> tools() const;

private:
    ToolResult listEntries(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult getEntry(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult findMentions(const ToolArguments& arguments, const ToolContext& context) const;
};

} // namespace vellory
