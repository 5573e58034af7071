#include "platform/text/FoldedText.h"

#include "platform/text/internal/TextICU.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace vellory {

namespace {

const icu::Normalizer2& decomposition()
{
    static const icu::Normalizer2& instance = []() -> const icu::Normalizer2& {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        text::throwIfFailed(status, "load the canonical decomposition");
        return *nfd;
    }();
    return instance;
}

bool isDroppedMark(UChar32 c)
{
    return u_charType(c) == U_NON_SPACING_MARK && u_hasBinaryProperty(c, UCHAR_DIACRITIC);
}

std::string foldedCodePoint(UChar32 c)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2& nfd = decomposition();
    icu::UnicodeString folded = nfd.normalize(icu::UnicodeString(c), status);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    // Case folding can itself produce a decomposable letter or a combining mark (İ folds to i and a
    // dot above), so the result is decomposed again before the marks go.
    folded = nfd.normalize(folded, status);
    text::throwIfFailed(status, "fold a character");
    std::string result;
    for (std::int32_t i = 0; i < folded.length();) {
        const UChar32 d = folded.char32At(i);
        i += U16_LENGTH(d);
        if (isDroppedMark(d))
            continue;
        char bytes[U8_MAX_LENGTH];
        std::int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, d);
        result.append(bytes, static_cast<std::size_t>(length));
    }
    return result;
}

// Folding is per code point, so each thread remembers the code points outside ASCII it has seen.
const std::string& folded(UChar32 c)
{
    thread_local std::unordered_map<UChar32, std::string> cache;
    auto it = cache.find(c);
    if (it == cache.end())
        it = cache.emplace(c, foldedCodePoint(c)).first;
    return it->second;
}

// The text's letters A to Z made lower case, eight at a time, in one pass that also tells whether
// every byte was ASCII (when not, the output is of no use).
bool foldASCII(std::string_view text, std::string& out)
{
    constexpr std::uint64_t everyByte = 0x0101010101010101ull;
    constexpr std::uint64_t highBits = 0x8080808080808080ull;
    out.resize(text.size());
    const char* in = text.data();
    char* to = out.data();
    std::uint64_t seen = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + at, 8);
        seen |= word;
        // A byte's high bit is set by the first sum from 'A' up and by the second from 'Z' + 1 up.
        const std::uint64_t low = word & ~highBits;
        const std::uint64_t upper
            = (low + everyByte * (0x80 - 'A')) & ~(low + everyByte * (0x80 - 'Z' - 1)) & ~word & highBits;
        word |= upper >> 2;
        std::memcpy(to + at, &word, 8);
    }
    for (; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(in[at]);
        seen |= c;
        to[at] = asciiFolded(static_cast<char>(c));
    }
    return (seen & highBits) == 0;
}

} // namespace

void FoldedText::assign(std::string_view text)
{
    pieces_.clear();
    if (foldASCII(text, text_))
        return;
    text_.clear();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, i, text.size(), c);
        if (c < 0x80) {
            text_.push_back(asciiFolded(static_cast<char>(c)));
            continue;
        }
        const std::string& piece = folded(c);
        pieces_.push_back({text_.size(), text_.size() + piece.size(), start, i});
        text_ += piece;
    }
}

std::size_t FoldedText::origin(std::size_t at) const
{
    // The last piece starting at or before the byte: the byte is in it, or in the ASCII after it.
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), at,
        [](std::size_t value, const Piece& piece) { return value < piece.foldedStart; });
    if (after == pieces_.begin())
        return at;
    const Piece& piece = *(after - 1);
    if (at < piece.foldedEnd)
        return piece.originalStart;
    return piece.originalEnd + (at - piece.foldedEnd);
}

} // namespace vellory
