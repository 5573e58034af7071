#pragma once

#include <cstdint>
#include <string>

namespace vellory {

// The short decimal text of a measurement shown to the author: at most three decimals, without
// trailing zeros or a trailing point (25, 1.15, 12.346). Independent of the process's locale.
std::string formatNumber(double value);
// The same with up to the given number of decimals.
std::string formatNumber(double value, int decimals);

// Rounds to one decimal, halves away from zero, as labels and summaries show sizes.
double roundToOneDecimal(double value);

// Appends the whole number with leading zeros up to `width` characters, a minus sign included, as
// the printf format "%0*lld" does: -5 at width 4 is "-005".
void appendZeroPadded(std::string& out, std::int64_t value, int width);

} // namespace vellory
