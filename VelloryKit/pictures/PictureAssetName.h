#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vellory {

// A picture asset is stored under a name made from its bytes: the first 16 bytes of their SHA-256
// in lowercase hexadecimal, a dot and the extension its type is stored under. Names read from a
// project file or a client become paths only when they have exactly this form, so no name can
// reach outside the asset folder.
inline constexpr std::size_t pictureAssetHashLength = 32;

// The extensions pictures are stored under, lowercase and sorted: imports keep the extension they
// came with (".jpeg" becomes ".jpg"), pictures the library makes itself use their type's own.
inline constexpr std::array<std::string_view, 8> pictureAssetExtensions
    = {"gif", "heic", "jpeg", "jpg", "png", "tif", "tiff", "webp"};

bool isPictureAssetExtension(std::string_view lowercaseExtension);
bool isPictureAssetName(std::string_view name);

} // namespace vellory
