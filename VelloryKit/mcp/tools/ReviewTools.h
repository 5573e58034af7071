#pragma once

#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolKit.h"

#include <vector>

namespace vellory {

// The review tools (suggest_edit, add_comment, list_review_items and resolve_comment), over the
// kit's lookups.
class ReviewTools : private ToolKit {
public:
    explicit ReviewTools(const ToolKit& kit);

    // In the order clients are shown them.
    std::vector<Tool> tools() const;

private:
    ToolResult suggestEdit(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult addComment(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult listReviewItems(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult resolveComment(const ToolArguments& arguments, const ToolContext& context) const;
};

} // namespace vellory
