#pragma once

#include <cstdint>
#include <vector>

namespace vellory::shot {

// Pictures painted for the shots, so that no photograph is kept in the repository.
enum class ShotPicture { harbour, ferry, portrait };

// A PNG of the picture, 1600 pixels wide: larger than any thumbnail, so the shots show them shrunk.
std::vector<std::uint8_t> shotPicturePNG(ShotPicture picture);

} // namespace vellory::shot
