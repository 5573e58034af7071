#pragma once

#include <string>

namespace vellory {

// The short decimal text of a measurement shown to the author: at most three decimals, without
// trailing zeros or a trailing point (25, 1.15, 12.346). Independent of the process's locale.
std::string formatNumber(double value);

// Rounds to one decimal, halves away from zero, as labels and summaries show sizes.
double roundToOneDecimal(double value);

} // namespace vellory
