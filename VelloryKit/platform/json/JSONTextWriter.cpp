#include "platform/json/JSONTextWriter.h"

#include <simdjson.h>
#include <unicode/utf8.h>

#include <array>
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
// Prose has none in most words of eight bytes, which are then copied without a look at each byte.
constexpr bool needsEscape(std::uint64_t word)
{
    const std::uint64_t control = (word - everyByte * 0x20) & ~word & highBits;
    return (control | hasZeroByte(word ^ (everyByte * '"')) | hasZeroByte(word ^ (everyByte * '\\'))) != 0;
}

// Whether every byte is ASCII, eight at a time: most keys, identifiers and names are, and need no
// further look to be known valid UTF-8.
bool isASCII(std::string_view text)
{
    std::uint64_t seen = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        seen |= word;
    }
    for (; at < text.size(); ++at)
        seen |= static_cast<unsigned char>(text[at]);
    return (seen & highBits) == 0;
}

constexpr std::string_view spaces = "                                                                ";

} // namespace

JSONTextWriter::JSONTextWriter(Layout layout)
    : pretty_(layout == Layout::pretty)
{
}

JSONTextWriter::JSONTextWriter(Layout layout, std::string buffer)
    : pretty_(layout == Layout::pretty)
    , out_(std::move(buffer))
{
    out_.clear();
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
        out_ += ',';
    filled_.back() = true;
    newLine();
}

void JSONTextWriter::newLine()
{
    if (!pretty_)
        return;
    out_ += '\n';
    for (std::size_t indent = 2 * filled_.size(); indent > 0;) {
        const std::size_t piece = std::min(indent, spaces.size());
        out_.append(spaces.data(), piece);
        indent -= piece;
    }
}

void JSONTextWriter::open(char bracket)
{
    beforeValue();
    out_ += bracket;
    filled_.push_back(false);
}

void JSONTextWriter::close(char bracket)
{
    const bool filled = filled_.back();
    filled_.pop_back();
    if (filled)
        newLine();
    out_ += bracket;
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

void JSONTextWriter::key(std::string_view key)
{
    if (filled_.back())
        out_ += ',';
    filled_.back() = true;
    newLine();
    quoted(key);
    out_ += pretty_ ? " : " : ":";
    afterKey_ = true;
}

void JSONTextWriter::string(std::string_view text)
{
    beforeValue();
    quoted(text);
}

void JSONTextWriter::quoted(std::string_view text)
{
    out_ += '"';
    if (isASCII(text) || simdjson::validate_utf8(text.data(), text.size()))
        appendEscaped(text);
    else
        appendEscapedReplacingIllFormed(text);
    out_ += '"';
}

void JSONTextWriter::validString(std::string_view text)
{
    beforeValue();
    out_ += '"';
    appendEscaped(text);
    out_ += '"';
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
    out_.append(digits, end);
}

void JSONTextWriter::integer(std::int64_t value)
{
    beforeValue();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, end);
}

void JSONTextWriter::boolean(bool value)
{
    beforeValue();
    out_ += value ? "true" : "false";
}

void JSONTextWriter::null()
{
    beforeValue();
    out_ += "null";
}

// Copies runs of plain bytes at once; only the quotation mark, the backslash and control
// characters are escaped. Everything else, "/" and non-ASCII included, is written as is.
void JSONTextWriter::appendEscaped(std::string_view text)
{
    const char* at = text.data();
    const char* const end = at + text.size();
    const char* run = at;
    while (at < end) {
        std::uint64_t word;
        while (end - at >= 8 && (std::memcpy(&word, at, 8), !needsEscape(word)))
            at += 8;
        for (const char* stop = std::min(at + 8, end); at < stop; ++at) {
            const char escape = escapes[static_cast<unsigned char>(*at)];
            if (!escape)
                continue;
            out_.append(run, static_cast<std::size_t>(at - run));
            run = at + 1;
            out_ += '\\';
            if (escape == 'u') {
                constexpr char hex[] = "0123456789abcdef";
                const auto byte = static_cast<unsigned char>(*at);
                out_ += "u00";
                out_ += hex[byte >> 4];
                out_ += hex[byte & 0xf];
            } else {
                out_ += escape;
            }
        }
    }
    out_.append(run, static_cast<std::size_t>(end - run));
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
            out_ += "\xEF\xBF\xBD";
        else
            appendEscaped(
                text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
    }
}

} // namespace vellory
