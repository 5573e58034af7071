#pragma once

#include "model/records/PageSetup.h"
#include "model/records/Project.h"

namespace vellory {

class UserDefaults;

// The page setup a book is laid out on: the project's own, else one made from the export options
// saved for the project (or its kind's defaults). Never fails.
PageSetup effectivePageSetup(const UserDefaults& userDefaults, const Project& project);

} // namespace vellory
