#include "export/writers/HTMLRenderer.h"
#include "export/writers/internal/Escaping.h"

#include <unicode/utf8.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellory {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The entity of a character that XML and HTML give meaning to; empty for any other.
std::string_view entity(std::uint8_t byte)
{
    switch (byte) {
    case '"':
        return "&quot;";
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return {};
    }
}

bool isPlain(std::uint8_t byte)
{
    return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '&' && byte != '<' && byte != '>';
}

// Where the first byte from index on that is not plain ASCII stands: prose is mostly runs of it,
// looked at sixteen bytes at a time.
std::int64_t plainRunEnd(const std::uint8_t* bytes, std::int64_t index, std::int64_t length)
{
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20);
    for (; index + 16 <= length; index += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + index));
        // Compared as signed bytes, every byte from 0x80 on is below the space too.
        __m128i special = _mm_cmplt_epi8(chunk, space);
        for (const char c : {'"', '&', '<', '>'})
            special = _mm_or_si128(special, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(c)));
        if (const int mask = _mm_movemask_epi8(special); mask != 0)
            return index + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (index < length && isPlain(bytes[index]))
        ++index;
    return index;
}

} // namespace

void writers::appendEscaped(std::string& out, std::string_view text, std::string_view lineFeed)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    std::int64_t copied = 0; // text before this index is written
    const auto flush
        = [&](std::int64_t end) { out.append(text.data() + copied, static_cast<std::size_t>(end - copied)); };
    for (std::int64_t index = 0; index < length;) {
        index = plainRunEnd(bytes, index, length);
        if (index == length)
            break;
        const std::uint8_t byte = bytes[index];
        if (byte < 0x80) {
            flush(index);
            ++index;
            copied = index;
            if (byte == '\n')
                out += lineFeed;
            else if (byte == '\t')
                out.push_back('\t');
            else
                out += entity(byte); // other control characters, carriage return included, are dropped
            continue;
        }
        const std::int64_t start = index;
        UChar32 c;
        U8_NEXT(bytes, index, length, c);
        if (c >= 0 && c != 0xFFFE && c != 0xFFFF)
            continue;
        flush(start);
        copied = index;
        if (c < 0)
            out += replacementCharacter;
    }
    flush(length);
}

void HTMLRenderer::appendEscaped(std::string& out, std::string_view text)
{
    writers::appendEscaped(out, text, "\n");
}

std::string HTMLRenderer::escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

} // namespace vellory
