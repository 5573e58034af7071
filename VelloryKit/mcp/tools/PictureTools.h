#pragma once

#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolKit.h"

#include <vector>

namespace vellory {

// The picture tools (insert_illustration, set_block_image, get_image), over the kit's lookups.
class PictureTools : private ToolKit {
public:
    explicit PictureTools(const ToolKit& kit);

    // In the order clients are shown them.
    std::vector<Tool> tools() const;

private:
    ToolResult insertIllustration(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult setBlockImage(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult getImage(const ToolArguments& arguments, const ToolContext& context) const;
};

} // namespace vellory
