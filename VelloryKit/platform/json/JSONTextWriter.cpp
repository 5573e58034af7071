#include "platform/json/JSONTextWriter.h"

#include <simdjson.h>
#include <unicode/utf8.h>

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

constexpr std::uint64_t everyByte = 0x0101010101010101ull;
constexpr std::uint64_t highBits = 0x8080808080808080ull;

constexpr std::uint64_t hasZeroByte(std::uint64_t word)
{
    return (word - everyByte) & ~word & highBits;
}

// Whether any of eight bytes needs escaping: a control character, a quotation mark or a backslash.
constexpr bool needsEscape(std::uint64_t word)
{
    const std::uint64_t control = (word - everyByte * 0x20) & ~word & highBits;
    return (control | hasZeroByte(word ^ (everyByte * '"')) | hasZeroByte(word ^ (everyByte * '\\'))) != 0;
}

// The length of the run of bytes at the start that need no escape (and are ASCII, when asked):
// prose has none in most of its length, which is then looked at sixteen bytes at a time.
std::size_t plainRun(const char* text, std::size_t size, bool asciiOnly)
{
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1f);
    for (; at + 16 <= size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
        const __m128i special
            = _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
        if (asciiOnly)
            mask |= static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (mask != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    const std::uint64_t outside = asciiOnly ? highBits : 0;
    for (std::uint64_t word; at + 8 <= size; at += 8) {
        std::memcpy(&word, text + at, 8);
        if (needsEscape(word) || (word & outside) != 0)
            break;
    }
    for (; at < size; ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (escapes[byte] || (asciiOnly && byte >= 0x80))
            return at;
    }
    return at;
}

// A line break and the indentation of the deepest lines written with one copy.
constexpr std::size_t indentedAtOnce = 128;
const std::string lineBreak = "\n" + std::string(indentedAtOnce, ' ');

} // namespace

JSONKey::JSONKey(std::string_view key)
    : pretty_("\"" + std::string(key) + "\" : ")
    , compact_("\"" + std::string(key) + "\":")
{
}

JSONTextWriter::JSONTextWriter(Layout layout)
    : pretty_(layout == Layout::pretty)
{
}

JSONTextWriter::JSONTextWriter(Layout layout, std::string buffer)
    : pretty_(layout == Layout::pretty)
    , out_(std::move(buffer))
{
    // The buffer's storage is written over; making it all room costs no allocation.
    out_.resize(out_.capacity());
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

void JSONTextWriter::put(std::string_view bytes)
{
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
}

void JSONTextWriter::beforeValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (filled_.empty())
        return;
    if (filled_.back())
        put(',');
    filled_.back() = true;
    newLine();
}

void JSONTextWriter::newLine()
{
    if (!pretty_)
        return;
    std::size_t indent = 2 * filled_.size();
    put(std::string_view(lineBreak.data(), 1 + std::min(indent, indentedAtOnce)));
    for (indent -= std::min(indent, indentedAtOnce); indent > 0;) {
        const std::size_t piece = std::min(indent, indentedAtOnce);
        put(std::string_view(lineBreak.data() + 1, piece));
        indent -= piece;
    }
}

void JSONTextWriter::open(char bracket)
{
    beforeValue();
    put(bracket);
    filled_.push_back(false);
}

void JSONTextWriter::close(char bracket)
{
    const bool filled = filled_.back();
    filled_.pop_back();
    if (filled)
        newLine();
    put(bracket);
}

void JSONTextWriter::beginObject()
{
    open('{');
}

void JSONTextWriter::endObject()
{
    close('}');
}

void JSONTextWriter::beginArray()
{
    open('[');
}

void JSONTextWriter::endArray()
{
    close(']');
}

void JSONTextWriter::beforeKey()
{
    if (filled_.back())
        put(',');
    filled_.back() = true;
    newLine();
    afterKey_ = true;
}

void JSONTextWriter::key(std::string_view key)
{
    beforeKey();
    quoted(key);
    put(pretty_ ? " : " : ":");
}

void JSONTextWriter::key(const JSONKey& key)
{
    beforeKey();
    put(pretty_ ? key.pretty_ : key.compact_);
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

void JSONTextWriter::validString(std::string_view text)
{
    beforeValue();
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
    beforeValue();
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JSONTextWriter::integer(std::int64_t value)
{
    beforeValue();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JSONTextWriter::boolean(bool value)
{
    beforeValue();
    put(value ? "true" : "false");
}

void JSONTextWriter::null()
{
    beforeValue();
    put("null");
}

// Copies runs of plain bytes at once; only the quotation mark, the backslash and control
// characters are escaped, by the table. Everything else, "/" and non-ASCII included, is written as
// is.
bool JSONTextWriter::appendEscaped(std::string_view text, bool stopOutsideASCII)
{
    const std::size_t start = used_;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const std::size_t run = plainRun(at, static_cast<std::size_t>(end - at), stopOutsideASCII);
        std::memcpy(room(run), at, run);
        at += run;
        if (at == end)
            break;
        const auto byte = static_cast<unsigned char>(*at++);
        const char escape = escapes[byte];
        if (!escape) {
            // Outside ASCII, where asked to stop.
            used_ = start;
            return false;
        }
        if (escape == 'u') {
            constexpr char hex[] = "0123456789abcdef";
            char* out = room(6);
            std::memcpy(out, "\\u00", 4);
            out[4] = hex[byte >> 4];
            out[5] = hex[byte & 0xf];
        } else {
            char* out = room(2);
            out[0] = '\\';
            out[1] = escape;
        }
    }
    return true;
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
                text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)), false);
    }
}

} // namespace vellory
