#pragma once

#include "export/ExportOptions.h"
#include "export/PictureLoader.h"
#include "export/sheets/PagePlan.h"
#include "model/Project.h"

namespace vellory {

// The page plan of the PDF the options would write, laid out without drawing, with its sheet plan
// when the options print as sheets. Throws ExportError for a missing section or pages that cannot
// go on sheets.
PagePlan bookPlan(const Project& project, const ExportOptions& options, const PictureLoader& loader);

} // namespace vellory
