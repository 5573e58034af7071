#pragma once

#include "export/writers/ZipWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellory::testing {

inline std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The smallest pictures there are: one transparent pixel each.
inline const std::vector<std::uint8_t> onePixelPNG = bytesOf(std::string_view(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\nIDATx\x9c"
    "c\0\x01\0\0\x05\0\x01\r\n-\xb4\0\0\0\0IEND\xae"
    "B`\x82",
    67));
inline const std::vector<std::uint8_t> onePixelGIF = bytesOf(std::string_view(
    "GIF89a\x01\0\x01\0\x80\0\0\xff\xff\xff\0\0\0!\xf9\x04\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02"
    "D\x01\0;",
    43));

inline std::string bigEndian32(std::uint32_t value)
{
    return {char(value >> 24), char(value >> 16 & 0xff), char(value >> 8 & 0xff), char(value & 0xff)};
}

// One chunk of a PNG file: its length, type, body and checksum.
inline std::string pngChunk(std::string_view type, std::string_view body)
{
    const std::string typed = std::string(type) + std::string(body);
    return bigEndian32(static_cast<std::uint32_t>(body.size())) + typed + bigEndian32(ZipWriter::crc32(typed));
}

// A PNG that declares its size and holds no pixels at all (a loader wants a data chunk, even an
// empty one): only its header can be read.
inline std::vector<std::uint8_t> pngHeaderAlone(std::uint32_t width, std::uint32_t height, bool interlaced = false)
{
    const std::string header
        = bigEndian32(width) + bigEndian32(height) + std::string {8, 2, 0, 0} + char(interlaced ? 1 : 0);
    return bytesOf("\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", "") + pngChunk("IEND", ""));
}

} // namespace vellory::testing
