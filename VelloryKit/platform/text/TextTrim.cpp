/*
 * Trims white space from both ends of UTF-8 text and tests text for it, one code point at a time.
 * Both public trims share one template and differ only in the test they hand it; it walks forward
 * from the front, then backward from the end. The result is a view into the caller's bytes, so it
 * must not outlive them. A malformed byte counts as no space: it stops a trim, and the search
 * steps over it.
 */
#include "platform/text/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace vellory::text {

namespace {

bool isSpaceOrTab(UChar32 c)
{
    return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR;
}

bool isSpaceOrNewline(UChar32 c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    const auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// Reads the code point at [start, end) if exactly that range holds one well-formed code point.
UChar32 codePointSpanning(const std::uint8_t* s, std::size_t start, std::size_t end)
{
    UChar32 c;
    U8_NEXT(s, start, end, c);
    // U8_NEXT advances start, a copy of the caller's index. Stopping short of end means more bytes
    // follow the code point, as with "a" and a stray trail byte.
    return start == end ? c : U_SENTINEL;
}

template<typename Trimmed> std::string_view trim(std::string_view text, Trimmed trimmed)
{
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        UChar32 c;
        U8_NEXT(s, next, text.size(), c);
        if (c < 0 || !trimmed(c))
            break;
        start = next;
    }
    std::size_t end = text.size();
    // Text of nothing but spaces has start at its size by now, so this loop is skipped and the
    // view is empty.
    while (end > start) {
        std::size_t lead = end - 1;
        // Backs over at most three trail bytes: for U+3000 (E3 80 80) lead moves from the last
        // byte to E3, and the three are tested as one space.
        while (lead > start && end - lead < U8_MAX_LENGTH && U8_IS_TRAIL(s[lead]))
            --lead;
        const UChar32 c = codePointSpanning(s, lead, end);
        if (c < 0 || !trimmed(c))
            break;
        end = lead;
    }
    return text.substr(start, end - start);
}

} // namespace

bool isWhiteSpace(char32_t c)
{
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool containsWhiteSpace(std::string_view text)
{
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c;
        U8_NEXT(s, i, text.size(), c);
        if (c >= 0 && u_isUWhiteSpace(c))
            return true;
    }
    return false;
}

std::string_view trimWhitespace(std::string_view text)
{
    return trim(text, isSpaceOrTab);
}

std::string_view trimWhitespaceAndNewlines(std::string_view text)
{
    return trim(text, isSpaceOrNewline);
}

} // namespace vellory::text
