#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// Standard Base64 (RFC 4648 section 4), padded with "=", without line breaks.
std::string base64Encoded(std::string_view bytes);
// The same text appended to `out`, which grows once, so a large picture is never encoded twice.
void appendBase64(std::string& out, std::string_view bytes);

// Reads standard Base64 leniently: characters outside the alphabet (line breaks, spaces, "=") are
// skipped. None when what is left cannot be whole Base64 (one character too many).
std::optional<std::string> base64Decoded(std::string_view text);

// Base64url without padding (RFC 4648 section 5): the standard text with "+" as "-", "/" as "_" and
// no "=".
std::string base64URLEncoded(std::string_view bytes);

} // namespace vellory
