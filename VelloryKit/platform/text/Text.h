#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Text is UTF-8 in std::string everywhere. These helpers give it the meaning the author sees:
// UTF-16 offsets at the edges, grapheme clusters as characters, canonical equivalence as equality,
// Unicode word boundaries as words. All of them use the root locale, never the process's, so the
// same text gives the same answer on every machine.
//
// Ill-formed UTF-8 is read as U+FFFD for each maximal ill-formed subsequence, consistently across
// every function here, so lengths and offsets agree with each other even on damaged text.
namespace vellory::text {

bool isValidUTF8(std::string_view);
// Whether every byte is below 0x80.
bool isASCII(std::string_view);
std::u16string toUTF16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string toUTF8(std::u16string_view utf16);
// The text as it is when it is valid UTF-8, else with each ill-formed sequence read as U+FFFD.
std::string validOrRepairedUTF8(std::string_view);

std::int64_t utf16Length(std::string_view utf8);

// The byte index in utf8 for an offset counted in UTF-16 code units: clamped to [0, utf16Length], then
// snapped back to the previous grapheme-cluster boundary, so no edit ever cuts a character (surrogate
// pair, emoji ZWJ sequence, base + combining mark) in two.
std::size_t byteIndexForUTF16Offset(std::string_view utf8, std::int64_t utf16Offset);

// The UTF-16 offset of a byte index; an index past the end is clamped to the end, and one inside a
// code point counts from that code point's start.
std::int64_t utf16OffsetForByteIndex(std::string_view utf8, std::size_t byteIndex);

// The grapheme-cluster boundary at or before byteIndex (clamped to the text).
std::size_t graphemeBoundaryAtOrBefore(std::string_view utf8, std::size_t byteIndex);

// User-perceived characters (extended grapheme clusters).
std::int64_t graphemeCount(std::string_view);

// Equal under Unicode canonical equivalence: byte-equal at once, else compared in NFC.
bool canonicallyEqual(std::string_view, std::string_view);
std::string nfc(std::string_view);

// The Unicode White_Space property.
bool isWhiteSpace(char32_t);
// Whether any code point of the text has the White_Space property; ill-formed bytes never do.
bool containsWhiteSpace(std::string_view);

// "White space" is general category Zs plus U+0009 TAB; "white space and newlines" is categories Zs,
// Zl and Zp plus U+0009…U+000D and U+0085. Both return a view into their argument.
std::string_view trimWhitespace(std::string_view);
std::string_view trimWhitespaceAndNewlines(std::string_view);

// A..Z become a..z and every other byte stays: for names of our own and of protocols, which are
// ASCII, so the locale's case rules must never apply.
std::string asciiLowercased(std::string_view);

// The number of words under the Unicode word-boundary rules: segments of letters, numbers, kana or
// ideographs count, runs of spaces and punctuation between them do not.
std::int64_t countWords(std::string_view);

} // namespace vellory::text
