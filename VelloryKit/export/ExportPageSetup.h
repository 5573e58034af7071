#pragma once

#include "export/ExportOptions.h"
#include "export/PageSize.h"
#include "model/records/PageSetup.h"

#include <optional>

namespace vellory {

// Between the export's paper sizes and a page setup's trims, for projects without a page setup.
TrimSize trimSizeFromPageSize(PageSize size);
// None for a custom trim.
std::optional<PageSize> pageSizeFromTrimSize(const TrimSize& trim);

// The page setup a paged export uses when the project has none: the options' paper, the same margin
// on every side, single pages. Not normalised.
PageSetup pageSetupFromExportOptions(const ExportOptions& options);

} // namespace vellory
