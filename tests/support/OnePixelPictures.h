/*
 * Builds two tiny pictures in memory, as byte vectors that tests can use without a file.
 */
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vellory::testing {

// Copies as many bytes as the view is long, zero bytes included; a view made from a bare literal
// would end at its first zero.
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

} // namespace vellory::testing
