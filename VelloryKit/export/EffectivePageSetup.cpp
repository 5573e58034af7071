/*
 * Chooses between two sources of a page setup without mixing them: saved export options are loaded
 * only when project.page is empty.
 */
#include "export/EffectivePageSetup.h"

#include "export/ExportOptions.h"
#include "export/ExportPageSetup.h"

namespace vellory {

PageSetup effectivePageSetup(const UserDefaults& userDefaults, const Project& project)
{
    if (project.page)
        return *project.page;
    return pageSetupFromExportOptions(ExportOptions::load(project.id, project.kind, userDefaults));
}

} // namespace vellory
