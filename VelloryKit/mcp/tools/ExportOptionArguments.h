#pragma once

#include "export/ExportOptions.h"
#include "mcp/tools/Param.h"
#include "model/records/Project.h"

#include <vector>

namespace vellory {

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
};

} // namespace vellory
