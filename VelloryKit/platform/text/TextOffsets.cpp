#include "platform/text/Text.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>

namespace vellory::text {

namespace {

const std::uint8_t* bytesOf(std::string_view text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Most text is ASCII; skipping it eight bytes at a time keeps offset conversion on long paragraphs
// close to the speed of a memory scan.
bool eightASCIIBytesAt(const std::uint8_t* s)
{
    std::uint64_t word;
    std::memcpy(&word, s, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

} // namespace

std::int64_t utf16Length(std::string_view utf8)
{
    const auto* s = bytesOf(utf8);
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    std::int64_t units = 0;
    while (i < n) {
        if (n - i >= 8 && eightASCIIBytesAt(s + i)) {
            i += 8;
            units += 8;
            continue;
        }
        UChar32 c;
        U8_NEXT_OR_FFFD(s, i, n, c);
        units += U16_LENGTH(c);
    }
    return units;
}

std::size_t byteIndexForUTF16Offset(std::string_view utf8, std::int64_t utf16Offset)
{
    const auto* s = bytesOf(utf8);
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    std::int64_t units = 0;
    while (i < n && units < utf16Offset) {
        if (n - i >= 8 && utf16Offset - units >= 8 && eightASCIIBytesAt(s + i)) {
            i += 8;
            units += 8;
            continue;
        }
        const std::size_t start = i;
        UChar32 c;
        U8_NEXT_OR_FFFD(s, i, n, c);
        units += U16_LENGTH(c);
        if (units > utf16Offset) {
            // The offset falls between the two halves of a surrogate pair.
            i = start;
            break;
        }
    }
    return graphemeBoundaryAtOrBefore(utf8, i);
}

std::int64_t utf16OffsetForByteIndex(std::string_view utf8, std::size_t byteIndex)
{
    const auto* s = bytesOf(utf8);
    const std::size_t end = std::min(byteIndex, utf8.size());
    std::size_t i = 0;
    std::int64_t units = 0;
    while (i < end) {
        if (end - i >= 8 && eightASCIIBytesAt(s + i)) {
            i += 8;
            units += 8;
            continue;
        }
        UChar32 c;
        U8_NEXT_OR_FFFD(s, i, utf8.size(), c);
        if (i > end)
            break; // byteIndex is inside this code point: count from its start
        units += U16_LENGTH(c);
    }
    return units;
}

} // namespace vellory::text
