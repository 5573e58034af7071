#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vellory {

// A JPEG decoded at a reduced scale: 8-bit RGB or grey pixels, rows from the top without padding.
struct ScaledJPEG {
    int width = 0;
    int height = 0;
    int bands = 0; // 3 for RGB, 1 for grey
    std::vector<std::uint8_t> pixels;
};

// Decodes a colour or grey JPEG scaled by 1/8 or 3/8 so that its larger side still reaches
// minLargerSide; the decoder scales in its transform, so the resize that follows reads far fewer
// pixels than after a full decode. Absent when neither scale serves the size (see scaleFor), for a
// CMYK JPEG, and when the decoder reports anything at all, damage or a doubt: the caller then decodes
// as usual and judges the file itself.
std::optional<ScaledJPEG> decodeScaledJPEG(std::span<const std::uint8_t> bytes, std::int64_t minLargerSide);

} // namespace vellory
