#pragma once

#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolKit.h"
#include "model/search/Search.h"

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

    // One block of a get_section answer, with its picture described.
    JSONValue renderSectionBlock(
        const Block& block, const ToolArguments& arguments, std::string_view projectID) const;
    static JSONValue renderSearchMatch(const Search::Match& match);
};

} // namespace vellory
