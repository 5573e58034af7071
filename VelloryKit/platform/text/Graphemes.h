#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Stepping through UTF-8 text by user-perceived characters (extended grapheme clusters), for code
// that must never cut an accented letter or an emoji in two. Prose whose code points all stand
// alone (Latin, Greek, Cyrillic, CJK, precomposed accents) is stepped code point by code point;
// anything that may join a cluster goes through the Unicode break rules.
namespace vellory::graphemes {

// Every cluster boundary of the text in byte indexes, 0 and the text's size included (just 0 for
// an empty text).
std::vector<std::size_t> boundaries(std::string_view utf8);

// The boundary count clusters after (or before) a boundary, stopping at the text's end (or start).
std::size_t forward(std::string_view utf8, std::size_t boundary, std::int64_t count);
std::size_t backward(std::string_view utf8, std::size_t boundary, std::int64_t count);

// The cluster boundary at or before (or after) a byte index, clamped to the text.
std::size_t boundaryAtOrBefore(std::string_view utf8, std::size_t byteIndex);
std::size_t boundaryAtOrAfter(std::string_view utf8, std::size_t byteIndex);

} // namespace vellory::graphemes
