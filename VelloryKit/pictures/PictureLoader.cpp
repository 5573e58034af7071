#include "pictures/PictureLoader.h"

#include "pictures/PictureAssetName.h"
#include "platform/files/FileError.h"
#include "platform/files/RegularFile.h"

namespace vellory {

namespace {

// Imported pictures are at most 25 MB, but pictures the library makes itself may be larger; the
// limit only keeps a stray giant file out of memory.
constexpr std::size_t maxPictureBytes = 256 * 1024 * 1024;

} // namespace

PictureLoader assetFolderPictureLoader(std::filesystem::path folder)
{
    return
        [folder = std::move(folder)](std::string_view fileName) -> std::optional<std::vector<std::uint8_t>> {
            if (!isPictureAssetName(fileName))
                return std::nullopt;
            try {
                const auto bytes = readRegularFile(folder / fileName, maxPictureBytes);
                return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
            } catch (const FileError&) {
                return std::nullopt;
            }
        };
}

} // namespace vellory
