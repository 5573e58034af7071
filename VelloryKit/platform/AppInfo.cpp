/*
 * Turns build-time macros into strings: the service and update settings have defaults here, while
 * version and build have none, so compiling fails unless the build defines both.
 */
#include "platform/AppInfo.h"

#ifndef VELLORY_SERVICE_URL
#define VELLORY_SERVICE_URL ""
#endif
#ifndef VELLORY_UPDATE_FEED_URL
#define VELLORY_UPDATE_FEED_URL ""
#endif
#ifndef VELLORY_UPDATE_PUBLIC_KEY
#define VELLORY_UPDATE_PUBLIC_KEY ""
#endif

namespace vellory {

std::string AppInfo::version()
{
    return VELLORY_VERSION;
}

std::string AppInfo::build()
{
    return VELLORY_BUILD;
}

std::string AppInfo::serviceURL()
{
    return VELLORY_SERVICE_URL;
}

std::string AppInfo::updateFeedURL()
{
    return VELLORY_UPDATE_FEED_URL;
}

std::string AppInfo::updatePublicKey()
{
    return VELLORY_UPDATE_PUBLIC_KEY;
}

} // namespace vellory
