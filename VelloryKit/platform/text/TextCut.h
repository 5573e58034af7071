#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

// A block's text cut in two at a caret offset.
struct TextCut {
    std::string head {};
    std::string tail {};

    friend bool operator==(const TextCut& a, const TextCut& b) = default;
};

// Cuts at an offset counted in UTF-16 code units, clamped to the text. An offset inside a
// character (between the halves of a surrogate pair, inside an emoji sequence, before a combining
// mark) moves back to where that character begins, so both halves stay whole text.
TextCut cutText(std::string_view text, std::int64_t utf16Offset);

// The text without its trailing, or leading, characters of the Unicode White_Space property
// (line breaks included).
std::string_view trimTrailingWhitespace(std::string_view text);
std::string_view trimLeadingWhitespace(std::string_view text);

} // namespace vellory
