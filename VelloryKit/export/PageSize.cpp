#include "export/PageSize.h"

#include <langinfo.h>
#include <locale.h>

namespace vellory {

PageSize localePageSizeDefault()
{
    // Reads the environment's LC_MEASUREMENT without touching the process's global locale,
    // which other threads may be using.
    locale_t measurement = newlocale(LC_MEASUREMENT_MASK, "", nullptr);
    if (measurement == nullptr)
        return PageSize::a4;
    // glibc answers 1 for metric and 2 for the US system.
    const bool usSystem = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, measurement)[0] == 2;
    freelocale(measurement);
    return usSystem ? PageSize::letter : PageSize::a4;
}

} // namespace vellory
