/*
 * Lowercases header text, leaving anything beyond ASCII to ICU.
 */
#include "mcp/server/internal/HTTPText.h"

#include "platform/text/Text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>

#include <algorithm>

namespace vellory::http {

std::string lowercased(std::string_view text)
{
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return text::asciiLowercased(text);
    std::string out;
    // The length is only a size hint: lower case can be longer, as when the two bytes of U+0130
    // become three.
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower(
        "", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr, status);
    // If ICU fails, the text comes back unchanged.
    return U_SUCCESS(status) ? out : std::string(text);
}

} // namespace vellory::http
