#pragma once

#include <cstdint>

namespace vellory {

// A half-open range of a text counted in UTF-16 code units, the unit in which editors place carets
// and highlights.
struct UTF16Range {
    std::int64_t start = 0;
    std::int64_t end = 0;

    friend bool operator==(const UTF16Range&, const UTF16Range&) = default;
};

} // namespace vellory
