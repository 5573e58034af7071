#pragma once

#include <cstdint>
#include <vector>

namespace vellory {

// An upright picture decoded to 8-bit sRGB, handed to code that draws or re-encodes it without
// knowing which library decoded it.
struct DecodedPicture {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool hasAlpha = false; // RGBA pixels when set, RGB otherwise; alpha is not premultiplied
    std::vector<std::uint8_t> pixels; // rows from the top, no padding between rows

    bool operator==(const DecodedPicture&) const = default;
};

} // namespace vellory
