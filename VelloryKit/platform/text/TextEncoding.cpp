/*
 * Checks UTF-8 and converts it to and from UTF-16. Both converters size their output for the worst
 * case, write through unchecked ICU macros, then shrink to what was written, so the size bounds
 * alone keep the writes inside the buffer. Repair is a round trip through UTF-16.
 */
#include "platform/text/Text.h"

#include <simdjson.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace vellory::text {

bool isValidUTF8(std::string_view text)
{
    return simdjson::validate_utf8(text.data(), text.size());
}

// Sixteen bytes at a time where the machine allows.
bool isASCII(std::string_view text)
{
    const char* at = text.data();
    std::size_t left = text.size();
#if defined(__SSE2__)
    // Gathers the high bits of all blocks to test them once after the loop; the last bytes, fewer
    // than 16, go through the byte loop below.
    __m128i seen = _mm_setzero_si128();
    for (; left >= 16; at += 16, left -= 16)
        seen = _mm_or_si128(seen, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    if (_mm_movemask_epi8(seen) != 0)
        return false;
#endif
    unsigned char any = 0;
    for (; left > 0; ++at, --left)
        any |= static_cast<unsigned char>(*at);
    return any < 0x80;
}

std::u16string toUTF16(std::string_view utf8)
{
    // Every code point or ill-formed sequence takes at least as many bytes as UTF-16 units.
    std::u16string out(utf8.size(), u'\0');
    const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n) {
        UChar32 c;
        U8_NEXT_OR_FFFD(s, i, n, c);
        U16_APPEND_UNSAFE(out.data(), j, c);
    }
    out.resize(j);
    return out;
}

std::string toUTF8(std::u16string_view utf16)
{
    // A UTF-16 unit needs at most three bytes: U+20AC is one unit and three bytes, a surrogate
    // pair two units and four bytes.
    std::string out(utf16.size() * 3, '\0');
    const char16_t* s = utf16.data();
    const std::size_t n = utf16.size();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n) {
        UChar32 c;
        U16_NEXT_OR_FFFD(s, i, n, c);
        U8_APPEND_UNSAFE(out.data(), j, c);
    }
    out.resize(j);
    return out;
}

std::string validOrRepairedUTF8(std::string_view text)
{
    return isValidUTF8(text) ? std::string(text) : toUTF8(toUTF16(text));
}

} // namespace vellory::text
