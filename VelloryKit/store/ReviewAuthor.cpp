/*
 * Turns a given name into one fit to store: converted to UTF-16, filtered unit by unit, converted
 * back, trimmed, cut to length and trimmed again.
 */
#include "store/ReviewAuthor.h"

#include "platform/text/Graphemes.h"
#include "platform/text/Text.h"

namespace vellory {

namespace {

bool isDropped(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) // C0 and C1 controls, DEL
        || c == 0x2028 || c == 0x2029 // line and paragraph separators
        || c == 0x061C || c == 0x200E || c == 0x200F // direction marks
        || (c >= 0x202A && c <= 0x202E) // embeddings and overrides
        || (c >= 0x2066 && c <= 0x2069); // isolates
}

} // namespace

std::string reviewAuthor(std::string_view name)
{
    const auto utf16 = text::toUTF16(name);
    std::u16string kept;
    kept.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00
            && utf16[i + 1] <= 0xDFFF;
        // A surrogate pair is copied whole, since every character isDropped lists is below U+10000
        // and fits one unit.
        if (pair) {
            kept.push_back(utf16[i]);
            kept.push_back(utf16[++i]);
            continue;
        }
        if (!isDropped(c))
            kept.push_back(utf16[i]);
    }
    const auto cleaned = text::toUTF8(kept);
    const auto trimmed = text::trimWhitespaceAndNewlines(cleaned);
    const auto end = graphemes::forward(trimmed, 0, reviewAuthorMaxLength);
    // The cut can leave white space at the new end: 63 letters, a space and more letters would
    // otherwise keep that space as the 64th character.
    return std::string(text::trimWhitespaceAndNewlines(trimmed.substr(0, end)));
}

} // namespace vellory
