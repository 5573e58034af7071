#pragma once

#include "model/records/Project.h"

namespace vellory::testing {

// "The Lighthouse" (tests/fixtures/sample.json): every kind of block, section and entry, with fixed IDs.
Project lighthouseProject();

} // namespace vellory::testing
