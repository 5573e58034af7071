#include "assistant/internal/AuthorNumbers.h"

#include "platform/text/DecimalText.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>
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

// "de_DE.UTF-8@euro" is de_DE to ICU; "C" and "POSIX" are no language at all: the root locale.
icu::Locale icuLocale(std::string_view posixName)
{
    const auto name = posixName.substr(0, posixName.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return icu::Locale::getRoot();
    return icu::Locale(std::string(name).c_str());
}

} // namespace

std::string authorGroupedNumber(std::int64_t value)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createInstance(icuLocale(numericLocaleName()), status));
    if (U_FAILURE(status) || !format)
        return decimalText(value);
    icu::UnicodeString formatted;
    format->format(static_cast<int64_t>(value), formatted);
    std::string text;
    formatted.toUTF8String(text);
    return text;
}

} // namespace vellory
