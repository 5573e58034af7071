#include "platform/json/JSONTextWriter.h"

#include <simdjson.h>
#include <unicode/utf8.h>

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vellory {

namespace {

// For each byte: 0 when it is written as is, else the letter of its short escape, or 'u' for
// the \u00XX form.
constexpr std::array<char, 256> escapes = [] {
    std::array<char, 256> table {};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 'u';
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

// Bytes looked at together: copied to the output as they are, then checked for one to escape.
constexpr std::size_t blockBytes = 16;

bool needsEscape(unsigned char byte, bool asciiOnly)
{
    return escapes[byte] != 0 || (asciiOnly && byte >= 0x80);
}

// Whether any byte of a word needs escaping (or is outside ASCII, when asked).
template<class Word> [[gnu::always_inline]] inline bool anyNeedsEscape(Word word, bool asciiOnly)
{
    constexpr Word everyByte = static_cast<Word>(0x0101010101010101ull);
    constexpr Word highBits = static_cast<Word>(0x8080808080808080ull);
    const auto zeroByte = [&](Word w) { return (w - everyByte) & ~w & highBits; };
    const Word control = (word - everyByte * 0x20) & ~word & highBits;
    const Word special = control | zeroByte(word ^ (everyByte * '"')) | zeroByte(word ^ (everyByte * '\\'))
        | (asciiOnly ? word & highBits : 0);
    return special != 0;
}

// Copies a text shorter than a block to `out` when none of its bytes needs escaping, in two words
// that overlap where needed; returns whether it did.
template<class Word>
[[gnu::always_inline]] inline bool copyPlainWords(const char* in, std::size_t size, char* out, bool asciiOnly)
{
    Word first, last;
    std::memcpy(&first, in, sizeof first);
    std::memcpy(&last, in + size - sizeof last, sizeof last);
    if (anyNeedsEscape(first, asciiOnly) || anyNeedsEscape(last, asciiOnly))
        return false;
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + size - sizeof last, &last, sizeof last);
    return true;
}

#if defined(__SSE2__)
// A bit for each of the sixteen bytes that is a control character, a quotation mark or a
// backslash, or outside ASCII when asked.
unsigned specialBytes(__m128i bytes, bool asciiOnly)
{
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1f)), bytes);
    const __m128i special = _mm_or_si128(control,
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    if (asciiOnly)
        mask |= static_cast<unsigned>(_mm_movemask_epi8(bytes));
    return mask;
}
#endif

// Copies the run of bytes at the start of `in` that need no escape to `out`, which has room for
// the run and blockBytes more; returns the run's length. Only the text's own bytes are read.
std::size_t copyPlainRun(const char* in, std::size_t size, char* out, bool asciiOnly)
{
#if defined(__SSE2__)
    if (size >= blockBytes) {
        std::size_t at = 0;
        for (; at + blockBytes <= size; at += blockBytes) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), bytes);
            if (const unsigned mask = specialBytes(bytes, asciiOnly))
                return at + static_cast<std::size_t>(__builtin_ctz(mask));
        }
        if (at == size)
            return size;
        // The block that ends with the text: its first bytes are the plain ones just looked at.
        const std::size_t from = size - blockBytes;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + from), bytes);
        const unsigned mask = specialBytes(bytes, asciiOnly);
        return mask ? from + static_cast<std::size_t>(__builtin_ctz(mask)) : size;
    }
#endif
    // Two words cover a text of up to twice their size; a longer one goes byte by byte.
    if ((size >= 8 && size <= 16 && copyPlainWords<std::uint64_t>(in, size, out, asciiOnly))
        || (size >= 4 && size < 8 && copyPlainWords<std::uint32_t>(in, size, out, asciiOnly)))
        return size;
    std::size_t at = 0;
    for (; at < size && !needsEscape(static_cast<unsigned char>(in[at]), asciiOnly); ++at)
        out[at] = in[at];
    return at;
}

} // namespace

JSONKey::JSONKey(std::string_view key)
    : pretty_("\"" + std::string(key) + "\" : ")
    , compact_("\"" + std::string(key) + "\":")
    , prettySize_(pretty_.size())
    , compactSize_(compact_.size())
{
    pretty_.resize(prettySize_ + 16);
    compact_.resize(compactSize_ + 16);
}

JSONTextWriter::JSONTextWriter(Layout layout)
    : pretty_(layout == Layout::pretty)
{
    filled_.reserve(16);
}

JSONTextWriter::JSONTextWriter(Layout layout, std::string buffer)
    : pretty_(layout == Layout::pretty)
    , out_(std::move(buffer))
{
    // The buffer's storage is written over; making it all room costs no allocation.
    out_.resize(out_.capacity());
    filled_.reserve(16);
}

void JSONTextWriter::reserve(std::size_t bytes)
{
    if (bytes > out_.size())
        out_.resize(bytes);
}

std::string JSONTextWriter::take()
{
    out_.resize(used_);
    used_ = 0;
    return std::move(out_);
}

void JSONTextWriter::grow(std::size_t count)
{
    out_.resize(std::max(used_ + count, 2 * out_.size() + 256));
}

char* JSONTextWriter::separatedDeep(bool comma, std::size_t count)
{
    if (comma)
        put(',');
    newLine();
    return room(count);
}

void JSONTextWriter::newLine()
{
    if (!pretty_)
        return;
    std::size_t indent = 2 * depth_;
    put(std::string_view(lineBreak.data(), 1 + std::min(indent, indentedAtOnce)));
    for (indent -= std::min(indent, indentedAtOnce); indent > 0;) {
        const std::size_t piece = std::min(indent, indentedAtOnce);
        put(std::string_view(lineBreak.data() + 1, piece));
        indent -= piece;
    }
}

void JSONTextWriter::key(std::string_view key)
{
    beforeKey(0);
    quoted(key);
    put(pretty_ ? " : " : ":");
}

void JSONTextWriter::string(std::string_view text)
{
    beforeValue();
    quoted(text);
}

// Most texts are ASCII, known valid as they are escaped; only the others are validated first.
void JSONTextWriter::quoted(std::string_view text)
{
    put('"');
    if (!appendEscaped(text, true)) {
        if (simdjson::validate_utf8(text.data(), text.size()))
            appendEscaped(text, false);
        else
            appendEscapedReplacingIllFormed(text);
    }
    put('"');
}

void JSONTextWriter::appendQuoted(std::string_view text)
{
    put('"');
    appendEscaped(text, false);
    put('"');
}

void JSONTextWriter::number(double value)
{
    // JSON has no NaN or infinity; null in place keeps the rest of the document intact.
    if (!std::isfinite(value)) {
        null();
        return;
    }
    // Also turns -0 into 0.
    if (std::fabs(value) < 9e15 && std::trunc(value) == value) {
        integer(static_cast<std::int64_t>(value));
        return;
    }
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    putValue(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JSONTextWriter::integer(std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    putValue(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Copies runs of plain bytes a block at a time as it looks at them; only the quotation mark, the
// backslash and control characters are escaped, by the table. Everything else, "/" and non-ASCII
// included, is written as is.
bool JSONTextWriter::appendEscaped(std::string_view text, bool stopOutsideASCII)
{
    const std::size_t start = used_;
    const char* in = text.data();
    const char* const end = in + text.size();
    while (true) {
        const auto left = static_cast<std::size_t>(end - in);
        // Room for the rest as it is, and for the block stored beyond the run's end.
        char* out = room(left + blockBytes);
        const std::size_t run = copyPlainRun(in, left, out, stopOutsideASCII);
        in += run;
        used_ -= left + blockBytes - run;
        if (in == end)
            return true;
        const auto byte = static_cast<unsigned char>(*in++);
        const char escape = escapes[byte];
        if (!escape) {
            // Outside ASCII, where asked to stop.
            used_ = start;
            return false;
        }
        if (escape == 'u') {
            constexpr char hex[] = "0123456789abcdef";
            char* at = room(6);
            std::memcpy(at, "\\u00", 4);
            at[4] = hex[byte >> 4];
            at[5] = hex[byte & 0xf];
        } else {
            char* at = room(2);
            at[0] = '\\';
            at[1] = escape;
        }
    }
}

// A std::string may hold bytes that are not UTF-8; each ill-formed sequence becomes U+FFFD.
void JSONTextWriter::appendEscapedReplacingIllFormed(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 c;
        U8_NEXT(bytes, offset, length, c);
        if (c < 0)
            put("\xEF\xBF\xBD");
        else
            appendEscaped(
                text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)),
                false);
    }
}

} // namespace vellory
