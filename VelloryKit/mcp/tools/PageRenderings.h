#pragma once

#include "export/sheets/PagePlan.h"
#include "export/sheets/SheetPlan.h"
#include "model/records/PageSetup.h"
#include "platform/json/JSONValue.h"

#include <vector>

namespace vellory {

// How the page tools show a book's pages and sheets to a client, as JSON.
class PageRenderings {
public:
    static JSONValue pageSetupJSON(const PageSetup& page);
    static JSONValue defaultLayoutsJSON(const PageSetup& page);
    static JSONValue overflowJSON(const std::vector<PagePlan::Overflow>& overflow);
    static JSONValue sheetPlanJSON(const SheetPlan& plan);
    static JSONValue signatureJSON(const SheetPlan::Signature& signature, const SheetPlan& plan);
};

} // namespace vellory
