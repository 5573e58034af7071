#include "platform/text/Text.h"

#include <simdjson.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace vellory::text {

bool isValidUTF8(std::string_view text)
{
    return simdjson::validate_utf8(text.data(), text.size());
}

std::u16string toUTF16(std::string_view utf8)
{
    // Every code point or ill-formed sequence takes at least as many bytes as UTF-16 units.
    std::u16string out(utf8.size(), u'\0');
    const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n) {
        UChar32 c;
        U8_NEXT_OR_FFFD(s, i, n, c);
        U16_APPEND_UNSAFE(out.data(), j, c);
    }
    out.resize(j);
    return out;
}

std::string toUTF8(std::u16string_view utf16)
{
    std::string out(utf16.size() * 3, '\0');
    const char16_t* s = utf16.data();
    const std::size_t n = utf16.size();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n) {
        UChar32 c;
        U16_NEXT_OR_FFFD(s, i, n, c);
        U8_APPEND_UNSAFE(out.data(), j, c);
    }
    out.resize(j);
    return out;
}

} // namespace vellory::text
