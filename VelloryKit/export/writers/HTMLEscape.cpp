#include "export/writers/HTMLRenderer.h"
#include "export/writers/internal/Escaping.h"

#include <unicode/utf8.h>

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

} // namespace

void writers::appendEscaped(std::string& out, std::string_view text, std::string_view lineFeed)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    std::int64_t copied = 0; // text before this index is written
    const auto flush
        = [&](std::int64_t end) { out.append(text.data() + copied, static_cast<std::size_t>(end - copied)); };
    for (std::int64_t index = 0; index < length;) {
        const std::uint8_t byte = bytes[index];
        if (byte < 0x80) {
            if (byte >= 0x20 && byte != '"' && byte != '&' && byte != '<' && byte != '>') {
                ++index;
                continue;
            }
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
