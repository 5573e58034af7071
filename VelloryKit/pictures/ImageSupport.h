#pragma once

#include "pictures/DecodedPicture.h"
#include "pictures/PictureSource.h"
#include "pictures/PictureType.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Picture files arrive from clients, files and the hosted assistant, so every byte here is untrusted:
// only the six accepted containers reach a decoder, and no operation throws or logs.
namespace vellory::ImageSupport {

// The larger side of a preview handed to a language model.
inline constexpr std::int64_t previewMaxPixelSize = 1568;
// The larger side of a picture in an export.
inline constexpr std::int64_t exportMaxPixelSize = 2400;
// The limits on a picture's stored size, checked from its header before any pixel is decoded.
// A picture of up to maxPixelCount pixels is accepted whatever its shape, as it always was. A larger
// one is accepted only when its decoder hands out rows as it reads (a sequential JPEG, or a PNG that
// is not interlaced) and neither side passes maxPixelSide. Its decode never holds the picture at its
// full size: vips shrinks it on load and reads it in sequence, a band of rows at a time, or a JPEG is
// decoded at 3/8 of its size to at most 4096 pixels a side. Measured (bench/pictures.cpp) as the
// peak growth of resident memory beyond the file's bytes, to a preview or an export picture: at
// most 45 MB for a 16384 × 16384 JPEG, 100 MB for a PNG that size (135 MB in the worst of several
// runs) and 75 MB for a 12000 × 9000 JPEG or PNG. Pictures
// decoded whole (progressive JPEG, interlaced PNG, GIF, HEIC, WebP, TIFF) stay within maxPixelCount,
// where a whole frame takes up to 8 bytes a pixel, as before.
inline constexpr std::int64_t maxPixelCount = 100'000'000;
inline constexpr std::int64_t maxPixelSide = 16384;

// The accepted picture types and the extension each is stored under.
const std::map<PictureType, std::string>& extensionByType();

struct PassThroughType {
    std::string_view fileExtension;
    std::string_view mimeType;
};

// Types whose bytes an export may carry unchanged.
inline constexpr std::array<PassThroughType, 3> passThroughTypes {{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"gif", "image/gif"},
}};

struct Info {
    std::string fileExtension;
    // The stored size of the first image, before its orientation is applied.
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool operator==(const Info&) const = default;
};

struct Preview {
    std::vector<std::uint8_t> data;
    std::string mimeType; // "image/png" or "image/jpeg"
    std::int64_t width = 0; // orientation applied
    std::int64_t height = 0;

    bool operator==(const Preview&) const = default;
};

struct Exportable {
    std::vector<std::uint8_t> data;
    std::string fileExtension; // "png", "jpg" or "gif"
    std::string mimeType;
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool operator==(const Exportable&) const = default;
};

// Absent unless the bytes are an accepted type that decodes.
std::optional<Info> inspect(std::span<const std::uint8_t> bytes);

// The type and stored size of a picture file from its header alone: no pixel is decoded and only
// as much of the file is read as its header takes, so describing many large pictures stays cheap.
// Absent for a file that is not an accepted picture by its header, or is no regular file (a link
// as the last part of the path is not followed).
std::optional<Info> inspectFileHeader(const std::filesystem::path& path);

// The first image upright, its larger side at most maxPixelSize (never enlarged).
std::optional<DecodedPicture> makeThumbnail(const PictureSource& source, std::int64_t maxPixelSize);
std::optional<DecodedPicture> makeFileThumbnail(const std::filesystem::path& path, std::int64_t maxPixelSize);

// Upright and re-encoded without metadata: PNG when the picture has alpha, JPEG otherwise.
std::optional<Preview> makePreview(std::span<const std::uint8_t> bytes, std::int64_t maxPixelSize);

// False only when the picture declares a rotated or mirrored orientation.
bool isUpright(std::span<const std::uint8_t> bytes);

// Small upright PNG, JPEG and GIF files as they are; everything else re-encoded as a preview.
std::optional<Exportable> makeExportable(std::span<const std::uint8_t> bytes, std::int64_t maxPixelSize);

} // namespace vellory::ImageSupport
