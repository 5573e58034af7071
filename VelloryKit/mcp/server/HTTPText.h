#pragma once

#include <string>
#include <string_view>

// Text rules of the request head. Header text is UTF-8; these work on code points, not bytes.
namespace vellory::http {

// Full Unicode lower case with the root locale (ASCII takes a fast path).
std::string lowercased(std::string_view text);

// Without tabs and space separators (general category Zs) at either end; line breaks stay.
// Bytes that are not valid UTF-8 count as text, never as space.
std::string_view trimmedSpaces(std::string_view text);

bool isValidUTF8(std::string_view text);

// Whether any code point of valid UTF-8 text has the Unicode White_Space property.
bool containsWhiteSpace(std::string_view text);

} // namespace vellory::http
