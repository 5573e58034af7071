/*
 * Filters a page setup's default layouts down to the non-flow ones, leaving the setup itself
 * unchanged.
 */
#include "model/records/PageSetup.h"

namespace vellory {

std::map<SectionKind, SectionLayout> PageSetup::storedLayouts() const
{
    std::map<SectionKind, SectionLayout> stored;
    for (const auto& [kind, layout] : layouts)
        if (layout.kind != LayoutKind::flow)
            stored.emplace(kind, layout);
    return stored;
}

} // namespace vellory
