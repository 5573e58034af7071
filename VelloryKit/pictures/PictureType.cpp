#include "pictures/PictureType.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace vellory {

namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic)
{
    if (bytes.size() < offset + magic.size())
        return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
        [](char expected, std::uint8_t actual) { return static_cast<std::uint8_t>(expected) == actual; });
}

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return std::uint32_t(bytes[offset]) << 24 | std::uint32_t(bytes[offset + 1]) << 16
        | std::uint32_t(bytes[offset + 2]) << 8 | std::uint32_t(bytes[offset + 3]);
}

// Brands that promise HEVC-coded images. AVIF and other HEIF flavours carry other brands and are
// refused here, since the HEIF decoder would open them too.
constexpr std::array<std::string_view, 6> hevcBrands {"heic", "heix", "heim", "heis", "hevc", "hevx"};
constexpr std::array<std::string_view, 2> genericBrands {"mif1", "msf1"};

bool isBrandIn(
    std::span<const std::uint8_t> bytes, std::size_t offset, std::span<const std::string_view> brands)
{
    return std::any_of(brands.begin(), brands.end(),
        [&](std::string_view brand) { return startsWith(bytes, offset, brand); });
}

bool hasHEICBrand(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 16 || !startsWith(bytes, 4, "ftyp"))
        return false;
    if (isBrandIn(bytes, 8, hevcBrands))
        return true;
    if (!isBrandIn(bytes, 8, genericBrands))
        return false;
    const std::size_t boxEnd = std::min<std::size_t>(bigEndian32(bytes, 0), bytes.size());
    for (std::size_t offset = 16; offset + 4 <= boxEnd; offset += 4) {
        if (isBrandIn(bytes, offset, hevcBrands))
            return true;
    }
    return false;
}

// One ISO base media box: its four-letter type and the bytes inside it.
struct Box {
    std::string_view type;
    std::span<const std::uint8_t> body;
};

// The boxes that lie one after another in bytes; stops at the first box that does not fit.
std::vector<Box> boxesIn(std::span<const std::uint8_t> bytes)
{
    std::vector<Box> boxes;
    std::size_t offset = 0;
    while (offset + 8 <= bytes.size()) {
        std::uint64_t size = bigEndian32(bytes, offset);
        std::size_t header = 8;
        if (size == 1) {
            if (offset + 16 > bytes.size())
                break;
            size = std::uint64_t(bigEndian32(bytes, offset + 8)) << 32 | bigEndian32(bytes, offset + 12);
            header = 16;
        } else if (size == 0) {
            size = bytes.size() - offset;
        }
        if (size < header || size > bytes.size() - offset)
            break;
        const auto* type = reinterpret_cast<const char*>(bytes.data() + offset + 4);
        boxes.push_back({std::string_view(type, 4), bytes.subspan(offset + header, size - header)});
        offset += size;
    }
    return boxes;
}

std::optional<Box> childBox(std::span<const std::uint8_t> bytes, std::string_view type)
{
    for (const Box& box : boxesIn(bytes)) {
        if (box.type == type)
            return box;
    }
    return std::nullopt;
}

// Items a HEIC may hold: HEVC-coded images, images composed of them, and metadata.
constexpr std::array<std::string_view, 6> heicItemTypes {"hvc1", "grid", "iden", "iovl", "Exif", "mime"};

// The brands only claim a coding: the HEIF decoder would decode AV1 or other codings under HEIC brands
// too, so every item the file declares must be one a HEIC holds, with at least one HEVC image.
bool hasOnlyHEVCImages(std::span<const std::uint8_t> bytes)
{
    const std::optional<Box> meta = childBox(bytes, "meta");
    if (!meta || meta->body.size() < 4)
        return false;
    const std::optional<Box> itemInfo = childBox(meta->body.subspan(4), "iinf");
    if (!itemInfo || itemInfo->body.size() < 4)
        return false;
    const std::size_t countSize = itemInfo->body[0] == 0 ? 2 : 4;
    if (itemInfo->body.size() < 4 + countSize)
        return false;
    bool hasHEVCImage = false;
    for (const Box& entry : boxesIn(itemInfo->body.subspan(4 + countSize))) {
        if (entry.type != "infe" || entry.body.size() < 4)
            return false;
        const std::uint8_t version = entry.body[0];
        if (version < 2)
            return false;
        const std::size_t typeOffset = 4 + (version == 2 ? 2 : 4) + 2;
        if (entry.body.size() < typeOffset + 4)
            return false;
        const auto* type = reinterpret_cast<const char*>(entry.body.data() + typeOffset);
        const std::string_view itemType(type, 4);
        if (std::find(heicItemTypes.begin(), heicItemTypes.end(), itemType) == heicItemTypes.end())
            return false;
        hasHEVCImage = hasHEVCImage || itemType == "hvc1";
    }
    return hasHEVCImage;
}

bool isHEIC(std::span<const std::uint8_t> bytes)
{
    return hasHEICBrand(bytes) && hasOnlyHEVCImages(bytes);
}

} // namespace

std::optional<PictureType> sniffPictureType(std::span<const std::uint8_t> bytes)
{
    if (startsWith(bytes, 0, "\x89PNG\r\n\x1a\n"))
        return PictureType::png;
    if (startsWith(bytes, 0, "\xff\xd8\xff"))
        return PictureType::jpeg;
    if (startsWith(bytes, 0, "GIF87a") || startsWith(bytes, 0, "GIF89a"))
        return PictureType::gif;
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP"))
        return PictureType::webp;
    if (startsWith(bytes, 0, std::string_view("II*\0", 4))
        || startsWith(bytes, 0, std::string_view("MM\0*", 4)))
        return PictureType::tiff;
    if (isHEIC(bytes))
        return PictureType::heic;
    return std::nullopt;
}

} // namespace vellory
