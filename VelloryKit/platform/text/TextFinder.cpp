#include "platform/text/TextFinder.h"

#include "platform/text/Graphemes.h"
#include "platform/text/Text.h"
#include "platform/text/internal/TextICU.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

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

char asciiFolded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text's letters A to Z made lower case, eight bytes at a time, in one pass that also tells
// whether every byte was ASCII (when not, the output is of no use).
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
        const std::uint64_t upper = (low + everyByte * (0x80 - 'A')) & ~(low + everyByte * (0x80 - 'Z' - 1)) & ~word
            & highBits;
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

// The folded text, and for each of its bytes the byte index in the original text of the code point
// it came from (absent when the text is ASCII, whose folding keeps every index).
struct FoldedText {
    std::string text;
    std::vector<std::size_t> origins;
};

void fold(std::string_view text, FoldedText& out)
{
    out.origins.clear();
    if (foldASCII(text, out.text))
        return;
    out.text.clear();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, i, text.size(), c);
        if (c < 0x80) {
            out.text.push_back(asciiFolded(static_cast<char>(c)));
            out.origins.push_back(start);
            continue;
        }
        const std::string& piece = folded(c);
        out.text += piece;
        out.origins.insert(out.origins.end(), piece.size(), start);
    }
}

bool isLowerLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

// Whether every byte of the text is ASCII, sixteen bytes at a time where the machine allows.
bool isASCII(std::string_view text)
{
    const char* at = text.data();
    std::size_t left = text.size();
#if defined(__SSE2__)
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

// Whether the ASCII text holds the folded query (ASCII too) at `at`, letter case aside.
bool holdsAt(std::string_view text, std::size_t at, std::string_view query)
{
    for (std::size_t i = 0; i < query.size(); ++i)
        if (asciiFolded(text[at + i]) != query[i])
            return false;
    return true;
}

// The first occurrence of the folded query in ASCII text, found in place: folding ASCII only
// lowers letters, so there is nothing to fold first. Places where the query's first and last bytes
// stand (letters either way) are picked sixteen at a time and then compared.
std::size_t findInASCII(std::string_view text, std::string_view query)
{
    const std::size_t length = query.size();
    if (length > text.size())
        return std::string_view::npos;
    const std::size_t lastStart = text.size() - length;
    std::size_t at = 0;
#if defined(__SSE2__)
    const char first = query.front();
    const char last = query.back();
    const __m128i firstBytes = _mm_set1_epi8(first);
    const __m128i lastBytes = _mm_set1_epi8(last);
    // A letter of the query matches either case: the text's bytes are given the lower-case bit.
    const __m128i firstCase = _mm_set1_epi8(isLowerLetter(first) ? 0x20 : 0);
    const __m128i lastCase = _mm_set1_epi8(isLowerLetter(last) ? 0x20 : 0);
    for (; at + 16 <= lastStart + 1; at += 16) {
        const __m128i starts = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)), firstCase);
        const __m128i ends = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + length - 1)), lastCase);
        auto candidates = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, firstBytes), _mm_cmpeq_epi8(ends, lastBytes))));
        for (; candidates != 0; candidates &= candidates - 1) {
            const std::size_t start = at + static_cast<std::size_t>(__builtin_ctz(candidates));
            if (holdsAt(text, start, query))
                return start;
        }
    }
#endif
    for (; at <= lastStart; ++at)
        if (holdsAt(text, at, query))
            return at;
    return std::string_view::npos;
}

} // namespace

TextFinder::TextFinder(std::string_view query)
{
    FoldedText folded;
    fold(query, folded);
    foldedQuery_ = std::move(folded.text);
    queryIsASCII_ = isASCII(foldedQuery_);
}

std::optional<TextOccurrence> TextFinder::find(std::string_view text) const
{
    if (foldedQuery_.empty() || text.empty())
        return std::nullopt;
    if (isASCII(text)) {
        const std::size_t at = queryIsASCII_ ? findInASCII(text, foldedQuery_) : std::string_view::npos;
        if (at == std::string_view::npos)
            return std::nullopt;
        return TextOccurrence {graphemes::boundaryAtOrBefore(text, at),
            graphemes::boundaryAtOrAfter(text, at + foldedQuery_.size())};
    }
    thread_local FoldedText folded;
    fold(text, folded);
    const std::size_t at = folded.text.find(foldedQuery_);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t last = at + foldedQuery_.size() - 1;
    std::size_t start = at, end = last + 1;
    if (!folded.origins.empty()) {
        start = folded.origins[at];
        end = folded.origins[last];
        UChar32 c;
        U8_NEXT_OR_FFFD(reinterpret_cast<const std::uint8_t*>(text.data()), end, text.size(), c);
    }
    return TextOccurrence {
        graphemes::boundaryAtOrBefore(text, start), graphemes::boundaryAtOrAfter(text, end)};
}

} // namespace vellory
