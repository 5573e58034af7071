/*
 * Works out which languages a new project is offered and what they are called. The locale read
 * from the environment gives the default code, options() makes sure that code is in the list, and
 * displayName() names a code in that locale through ICU. Apart from the fixed list no state is
 * kept.
 */
#include "window/LanguageOptions.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>

namespace vellory::app::LanguageOptions {

const std::vector<std::string>& commonCodes()
{
    static const std::vector<std::string> codes {"en", "en-GB", "es", "fr", "de", "it", "pt", "pt-BR", "nl",
        "sv", "da", "nb", "fi", "pl", "ja", "zh-Hans", "ko"};
    return codes;
}

std::string interfaceLocale()
{
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty counts as unset, and the search goes on to the next.
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    // Without "." or "@" the whole name is kept.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return "en";
    return name;
}

std::string defaultLanguageCode(const std::string& locale)
{
    const icu::Locale parsed(locale.c_str());
    const std::string language = parsed.getLanguage();
    return language.empty() ? "en" : language;
}

std::vector<std::string> options(const std::string& defaultCode, const std::string& selectedCode)
{
    auto codes = commonCodes();
    // A missing code goes to the front, so a missing selected code ends up before a missing
    // default: "cs" and "tr" give "tr", "cs", "en" and so on. When both are the same, the second
    // search finds it.
    for (const auto* code : {&defaultCode, &selectedCode}) {
        if (std::find(codes.begin(), codes.end(), *code) == codes.end())
            codes.insert(codes.begin(), *code);
    }
    return codes;
}

std::string displayName(const std::string& code, const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale language = icu::Locale::forLanguageTag(code, status);
    std::string name;
    if (U_SUCCESS(status) && !language.isBogus()) {
        icu::UnicodeString shown;
        language.getDisplayName(icu::Locale(locale.c_str()), shown);
        shown.toUTF8String(name);
    }
    // ICU answers with the code itself (or its parts) for a language it cannot name.
    const bool named = !name.empty() && name != code && name != language.getName();
    // A code without a name stands in both places, as in "xx (xx)".
    return (named ? name : code) + " (" + code + ")";
}

} // namespace vellory::app::LanguageOptions
