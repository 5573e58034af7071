#pragma once

#include "model/records/Dimensions.h"
#include "model/records/PageSetup.h"

#include <string>

namespace vellory {

// The trim's width and height in millimetres.
Dimensions millimetres(const TrimSize& trim);

// The page size in PostScript points; the named sizes keep their customary point values.
Dimensions points(const TrimSize& trim);

// "A4", "A5", "US Letter", or the custom sides to a tenth of a millimetre: "215.9 × 279.4 mm".
std::string label(const TrimSize& trim);

} // namespace vellory
