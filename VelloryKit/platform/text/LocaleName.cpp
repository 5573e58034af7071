/*
 * Cuts the name at its first dot or at sign, so "C.UTF-8" also counts as C.
 */
#include "platform/text/LocaleName.h"

namespace vellory {

std::string icuLocaleName(std::string_view localeName)
{
    const auto name = localeName.substr(0, localeName.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return "en_US_POSIX";
    return std::string(name);
}

} // namespace vellory
