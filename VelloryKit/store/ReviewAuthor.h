#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

// The longest author name kept on a comment or a suggestion, in characters.
inline constexpr std::int64_t reviewAuthorMaxLength = 64;

// The name of whoever wrote a comment or a suggestion, as it is stored and shown. MCP clients name
// themselves, so the name is untrusted: control characters, line and paragraph separators and the
// characters that reorder text (bidirectional embeddings, overrides, isolates and marks) are
// dropped, white space at the ends is trimmed, and the name is cut to reviewAuthorMaxLength
// characters. Ill-formed UTF-8 becomes U+FFFD.
std::string reviewAuthor(std::string_view name);

} // namespace vellory
