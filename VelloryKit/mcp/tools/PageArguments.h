#pragma once

#include "mcp/tools/Param.h"
#include "mcp/tools/ToolArguments.h"
#include "model/records/PageSetup.h"
#include "model/records/Project.h"
#include "model/records/SectionLayout.h"

#include <vector>

namespace vellory {

// What the page tools' arguments rest on: the page a book is laid out on, and the layout options.
class PageArguments {
public:
    // The page a book is laid out on: the project's own, else the one its saved export options (or
    // its kind's) give, read from the application's standard user defaults.
    static PageSetup effectivePageSetup(const Project& project);

    // picture_fit, picture_crop, text_position and text_alignment, shared by set_page_setup and
    // update_section.
    static std::vector<Param> layoutOptionParams();
    // Whether any of the four is passed.
    static bool givesLayoutOptions(const ToolArguments& arguments);
    // Refuses the options on a flow layout.
    static SectionLayout applyLayoutOptions(const ToolArguments& arguments, SectionLayout layout);
};

} // namespace vellory
