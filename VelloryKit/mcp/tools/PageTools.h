#pragma once

#include "export/sheets/PagePlan.h"
#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolKit.h"

#include <vector>

namespace vellory {

// The page tools (set_page_setup, get_page_plan), over the kit's lookups.
class PageTools : private ToolKit {
public:
    explicit PageTools(const ToolKit& kit);

    // In the order clients are shown them.
    std::vector<Tool> tools() const;

private:
    ToolResult setPageSetup(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult getPagePlan(const ToolArguments& arguments, const ToolContext& context) const;

    static JSONValue pagePlanJSON(const PagePlan& plan, std::string_view projectID);
    static JSONValue pageJSON(const PagePlan::Page& page);
};

} // namespace vellory
