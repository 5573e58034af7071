#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vellory {

// The six picture containers the library accepts. Anything else is refused before a decoder sees it.
enum class PictureType { png, jpeg, gif, heic, webp, tiff };

// Identifies the container from its leading bytes alone; absent for anything not among the six.
std::optional<PictureType> sniffPictureType(std::span<const std::uint8_t> bytes);

} // namespace vellory
