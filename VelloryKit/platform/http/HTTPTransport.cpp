/*
 * Finds response headers by name, folding only ASCII letters so that the locale does not matter.
 */
#include "platform/http/HTTPTransport.h"

#include <algorithm>

namespace vellory {

namespace {

bool equalIgnoringASCIICase(std::string_view a, std::string_view b)
{
    // Texts of different lengths compare unequal.
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

std::optional<std::string> HTTPClientResponse::header(std::string_view name) const
{
    // When a field is repeated, as Set-Cookie may be, only the first value is returned.
    for (const auto& [field, value] : headers) {
        if (equalIgnoringASCIICase(field, name))
            return value;
    }
    return std::nullopt;
}

} // namespace vellory
