#pragma once

#include <cstdint>
#include <string>

namespace vellory {

// A count written the way the author's locale groups digits ("15,001" in en_US and in the C locale,
// "15.001" in de_DE), the locale named by LC_ALL, else LC_NUMERIC, else LANG. The one text of the
// assistant that follows the locale: a sentence the author reads about their own words.
std::string authorGroupedNumber(std::int64_t value);

} // namespace vellory
