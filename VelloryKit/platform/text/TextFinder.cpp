#include "platform/text/TextFinder.h"

#include "platform/text/Graphemes.h"
#include "platform/text/Text.h"

#include <unicode/utf8.h>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <cstring>

namespace vellory {

namespace {

bool isLowerLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

// Whether the text holds the folded query at `at`: letter case aside in ASCII text, byte for byte in
// folded text.
template<bool ignoreCase> bool holdsAt(std::string_view text, std::size_t at, std::string_view query)
{
    if constexpr (!ignoreCase)
        return std::memcmp(text.data() + at, query.data(), query.size()) == 0;
    for (std::size_t i = 0; i < query.size(); ++i)
        if (asciiFolded(text[at + i]) != query[i])
            return false;
    return true;
}

// The first occurrence of the folded query in ASCII text, found in place (folding ASCII only lowers
// letters, so there is nothing to fold first), or in folded text. Places where the query's first
// and last bytes stand (letters in either case, in ASCII text) are picked sixteen at a time and
// then compared.
template<bool ignoreCase> std::size_t findFolded(std::string_view text, std::string_view query)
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
    const __m128i firstCase = _mm_set1_epi8(ignoreCase && isLowerLetter(first) ? 0x20 : 0);
    const __m128i lastCase = _mm_set1_epi8(ignoreCase && isLowerLetter(last) ? 0x20 : 0);
    for (; at + 16 <= lastStart + 1; at += 16) {
        const __m128i starts
            = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)), firstCase);
        const __m128i ends = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + length - 1)), lastCase);
        auto candidates = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(starts, firstBytes), _mm_cmpeq_epi8(ends, lastBytes))));
        for (; candidates != 0; candidates &= candidates - 1) {
            const std::size_t start = at + static_cast<std::size_t>(__builtin_ctz(candidates));
            if (holdsAt<ignoreCase>(text, start, query))
                return start;
        }
    }
#endif
    for (; at <= lastStart; ++at)
        if (holdsAt<ignoreCase>(text, at, query))
            return at;
    return std::string_view::npos;
}

} // namespace

TextFinder::TextFinder(std::string_view query)
    : foldedQuery_(FoldedText(query).text())
    , queryIsASCII_(text::isASCII(foldedQuery_))
{
}

std::optional<TextOccurrence> TextFinder::find(std::string_view text) const
{
    if (text::isASCII(text))
        return findInASCII(text);
    thread_local FoldedText folded;
    folded.assign(text);
    return find(text, folded);
}

std::optional<TextOccurrence> TextFinder::findInASCII(std::string_view text) const
{
    if (foldedQuery_.empty() || !queryIsASCII_)
        return std::nullopt;
    const std::size_t at = findFolded<true>(text, foldedQuery_);
    if (at == std::string_view::npos)
        return std::nullopt;
    return TextOccurrence {graphemes::boundaryAtOrBefore(text, at),
        graphemes::boundaryAtOrAfter(text, at + foldedQuery_.size())};
}

std::optional<TextOccurrence> TextFinder::find(std::string_view text, const FoldedText& folded) const
{
    if (foldedQuery_.empty())
        return std::nullopt;
    const std::size_t at = findFolded<false>(folded.text(), foldedQuery_);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::size_t start = folded.origin(at);
    std::size_t end = folded.origin(at + foldedQuery_.size() - 1);
    UChar32 c;
    U8_NEXT_OR_FFFD(reinterpret_cast<const std::uint8_t*>(text.data()), end, text.size(), c);
    return TextOccurrence {
        graphemes::boundaryAtOrBefore(text, start), graphemes::boundaryAtOrAfter(text, end)};
}

} // namespace vellory
