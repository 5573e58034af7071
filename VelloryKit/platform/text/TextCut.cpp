/*
 * Splits text at a caret into two copies, and trims white space from either end by whole code
 * points, returning views into the caller's text.
 */
#include "platform/text/TextCut.h"

#include "platform/text/Text.h"
#include "platform/text/internal/TextICU.h"

#include <unicode/utf8.h>

namespace vellory {

TextCut cutText(std::string_view text, std::int64_t utf16Offset)
{
    const auto at = text::byteIndexForUTF16Offset(text, utf16Offset);
    return TextCut {std::string(text.substr(0, at)), std::string(text.substr(at))};
}

std::string_view trimLeadingWhitespace(std::string_view text)
{
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = text::icuLength(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        // U8_NEXT gives a negative value for ill-formed bytes, which end the trim and stay in the
        // text, since start has not yet moved past them.
        if (c < 0 || !text::isWhiteSpace(static_cast<char32_t>(c)))
            break;
        start = next;
    }
    return text.substr(static_cast<std::size_t>(start));
}

std::string_view trimTrailingWhitespace(std::string_view text)
{
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    auto end = text::icuLength(text.size());
    while (end > 0) {
        std::int32_t previous = end;
        UChar32 c;
        // Moves previous back to where the code point before end begins: for "a" followed by
        // U+00A0, from 3 to 1.
        U8_PREV(s, 0, previous, c);
        if (c < 0 || !text::isWhiteSpace(static_cast<char32_t>(c)))
            break;
        end = previous;
    }
    return text.substr(0, static_cast<std::size_t>(end));
}

} // namespace vellory
