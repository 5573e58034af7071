#include "assistant/internal/AuthorNumbers.h"

#include "platform/text/DecimalText.h"
#include "platform/text/LocaleName.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <string_view>

namespace vellory {

namespace {

// The POSIX locale name of numbers, as the C library would choose it.
std::string_view numericLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

} // namespace

std::string authorGroupedNumber(std::int64_t value)
{
    UErrorCode status = U_ZERO_ERROR;
    // Grouped always: the application's English (the C locale's) writes no separators of its own.
    const auto formatted = icu::number::NumberFormatter::withLocale(
        icu::Locale(icuLocaleName(numericLocaleName()).c_str()))
                               .grouping(UNUM_GROUPING_ON_ALIGNED)
                               .formatInt(value, status)
                               .toString(status);
    if (U_FAILURE(status))
        return decimalText(value);
    std::string text;
    formatted.toUTF8String(text);
    return text;
}

} // namespace vellory
