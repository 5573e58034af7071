/*
 * Compares texts from the cheapest test to the dearest: equal bytes, then ASCII, then canonical
 * equivalence; optionals and lists apply this to their elements.
 */
#include "platform/text/TextEquality.h"

#include "platform/text/Text.h"

#include <algorithm>

namespace vellory {

bool sameText(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    // Unequal ASCII texts cannot be equivalent; most identifiers and titles end here.
    if (text::isASCII(a) && text::isASCII(b))
        return false;
    return text::canonicallyEqual(a, b);
}

bool sameOptionalText(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Here both hold a text or neither does, so two empty optionals are equal.
    return !a || sameText(*a, *b);
}

bool sameTexts(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // Passing both ends makes lists of different lengths unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const std::string& x, const std::string& y) { return sameText(x, y); });
}

} // namespace vellory
