#pragma once

#include <string>
#include <vector>

namespace vellory::app {

// The languages a new project can be written in, named in the author's own language.
namespace LanguageOptions {

// The languages always offered, in this order.
const std::vector<std::string>& commonCodes();

// The locale the interface speaks: LC_ALL, else LC_MESSAGES, else LANG, without its character set
// or modifier ("de_DE.UTF-8" gives "de_DE"); "en" when none is set or it is "C" or "POSIX".
std::string interfaceLocale();

// The language of a locale name ("de_DE" gives "de"); "en" when it has none.
std::string defaultLanguageCode(const std::string& locale);

// The common codes, with the default and then the selected code put first when the list lacks
// them, so that either is always offered.
std::vector<std::string> options(const std::string& defaultCode, const std::string& selectedCode);

// "Französisch (fr)": the language's name in the locale, then its code; the code alone stands in
// for a name the locale does not know.
std::string displayName(const std::string& code, const std::string& locale);

} // namespace LanguageOptions

} // namespace vellory::app
