#include "platform/AppInfo.h"

#include <cstdlib>

namespace vellory {

namespace {

std::optional<std::string> nonEmpty(const char* text)
{
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    return std::string(text);
}

std::optional<std::string> replaceable(const char* variable, const char* built)
{
    if (const char* value = std::getenv(variable))
        return nonEmpty(value);
    return nonEmpty(built);
}

} // namespace

AppInfo AppInfo::main()
{
    return {
        nonEmpty(VELLORY_VERSION),
        nonEmpty(VELLORY_BUILD),
        replaceable("VELLORY_BUILD_SERVICE_URL", VELLORY_SERVICE_ADDRESS),
        replaceable("VELLORY_UPDATE_FEED_URL", VELLORY_UPDATE_FEED),
        replaceable("VELLORY_UPDATE_PUBLIC_KEY", VELLORY_UPDATE_KEY),
    };
}

} // namespace vellory
