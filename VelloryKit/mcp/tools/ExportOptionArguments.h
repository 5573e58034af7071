#pragma once

#include "export/ExportFormat.h"
#include "export/ExportOptions.h"
#include "mcp/tools/Param.h"
#include "mcp/tools/ToolArguments.h"
#include "model/records/Project.h"

#include <vector>

namespace vellory {

class ToolKit;

// The export options a tool call passes, shared by export_project and get_page_plan.
class ExportOptionArguments {
public:
    struct ExportRequest {
        ExportOptions options;
        // A copy of the project carrying this export's page setup; the store's is not changed.
        Project project;
    };
    // The 27 parameters export_project and get_page_plan share.
    static std::vector<Param> exportOptionParams();
    // The options of a call, over the project it names. Every call starts from fixed defaults; the
    // options saved in the app reach it only through the project's effective page setup. Nothing a
    // call passes is stored.
    static ExportRequest parse(const ToolKit& kit, const ToolArguments& arguments, ExportFormat format);
};

} // namespace vellory
