/*
 * Lower-cases, trims and checks header text by code point, using ICU's UTF-8 macros and case
 * mapping. The functions keep no state and do not depend on each other. The macros give a negative
 * code for an ill-formed sequence, and each loop settles what that means: validation fails,
 * trimming stops there, and the white space search moves on. Lengths are narrowed to int32_t for
 * ICU, so text must stay below 2 GiB.
 */
#include "mcp/server/HTTPText.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace vellory::http {

namespace {

bool isASCII(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isSpace(UChar32 c)
{
    if (c < 0x80)
        return c == ' ' || c == '\t'; // also false for the negative code of a bad sequence
    return u_charType(c) == U_SPACE_SEPARATOR;
}

bool isWhiteSpace(UChar32 c)
{
    // Wider than isSpace: the range from tab to CR also takes in line feed, vertical tab and form
    // feed.
    if (c < 0x80)
        return c == ' ' || (c >= '\t' && c <= '\r');
    return u_isUWhiteSpace(c);
}

} // namespace

std::string lowercased(std::string_view text)
{
    if (isASCII(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower(
        "", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr, status);
    // When ICU reports a failure the input comes back unchanged, not whatever reached the sink.
    return U_SUCCESS(status) ? out : std::string(text);
}

std::string_view trimmedSpaces(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (!isSpace(c))
            break;
        // Moves only past a code point known to be space, so the first other one stays in the
        // result.
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        // Bounded by begin, so the backward scan cannot enter the part already trimmed; text of
        // spaces alone gives an empty view.
        U8_PREV(bytes, begin, previous, c);
        if (!isSpace(c))
            break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

bool isValidUTF8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

bool containsWhiteSpace(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && isWhiteSpace(c))
            return true;
    }
    return false;
}

} // namespace vellory::http
