/*
 * Checks that a name has the form of a lowercase hexadecimal hash, a point and a known picture
 * extension, without looking for the file.
 */
#include "model/PictureAssetName.h"

#include "model/ImageSupport.h"

#include <algorithm>

namespace vellory {

bool isPictureAssetName(std::string_view name)
{
    // The length is tested first, so the point's place can be read and the extension is not empty.
    if (name.size() <= pictureAssetHashLength + 1 || name[pictureAssetHashLength] != '.')
        return false;
    const std::string_view hash = name.substr(0, pictureAssetHashLength);
    const bool isLowercaseHex = std::all_of(
        hash.begin(), hash.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    const std::string_view extension = name.substr(pictureAssetHashLength + 1);
    const auto& extensions = ImageSupport::extensionByType();
    return isLowercaseHex && std::any_of(extensions.begin(), extensions.end(), [&](const auto& entry) {
        return entry.second == extension;
    });
}

} // namespace vellory
