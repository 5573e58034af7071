#include "platform/AppInfo.h"

#ifndef VELLORY_SERVICE_URL
#define VELLORY_SERVICE_URL ""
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

} // namespace vellory
