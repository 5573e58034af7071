#pragma once

#include <string>
#include <string_view>

namespace vellory {

// ICU's name for a locale named the way the C library or Qt names it: "de_DE.UTF-8@euro" and "de_DE"
// are "de_DE". The C and POSIX locales (and no name at all) have no language; ICU's root locale would
// count in no language's plurals ("1 minutes ago"), so they are the application's own English,
// "en_US_POSIX".
std::string icuLocaleName(std::string_view localeName);

} // namespace vellory
