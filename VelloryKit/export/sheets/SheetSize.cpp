/*
 * Tests whether a sheet takes two trim pages side by side, and picks the least-area sheet that
 * does.
 */
#include "export/sheets/SheetSize.h"

#include "model/records/TrimSizeText.h"

namespace vellory {

bool holdsTwo(SheetSize sheet, const TrimSize& trim)
{
    const Dimensions page = millimetres(trim);
    const Dimensions landscape = landscapeMM(sheet);
    // A 148 by 210 mm page needs 296 mm across, within A4's 297 + 1.
    return 2 * page.width <= landscape.width + 1 && page.height <= landscape.height + 0.5;
}

std::optional<SheetSize> smallestHolding(const TrimSize& trim)
{
    std::optional<SheetSize> smallest;
    for (SheetSize sheet : allCases<SheetSize>()) {
        // A strict comparison keeps the earlier sheet when areas are equal.
        if (holdsTwo(sheet, trim) && (!smallest || areaMM2(sheet) < areaMM2(*smallest)))
            smallest = sheet;
    }
    return smallest;
}

} // namespace vellory
