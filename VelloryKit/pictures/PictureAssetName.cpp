/*
 * Checks names by form alone, without touching the disk; the binary search for the extension
 * relies on its table staying sorted.
 */
#include "pictures/PictureAssetName.h"

#include <algorithm>

namespace vellory {

bool isPictureAssetExtension(std::string_view lowercaseExtension)
{
    return std::binary_search(
        pictureAssetExtensions.begin(), pictureAssetExtensions.end(), lowercaseExtension);
}

bool isPictureAssetName(std::string_view name)
{
    // Needs at least 34 characters, so the dot at index 32 is in range and the extension is not
    // empty.
    if (name.size() <= pictureAssetHashLength + 1 || name[pictureAssetHashLength] != '.')
        return false;
    const std::string_view hash = name.substr(0, pictureAssetHashLength);
    const bool isLowercaseHex = std::all_of(
        hash.begin(), hash.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    return isLowercaseHex && isPictureAssetExtension(name.substr(pictureAssetHashLength + 1));
}

} // namespace vellory
