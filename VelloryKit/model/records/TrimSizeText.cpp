/*
 * Gives a trim size in millimetres, in points and as a label; named sizes return fixed values, and
 * custom leaves the switch to use the stored sides.
 */
#include "model/records/TrimSizeText.h"

#include "model/records/NumberText.h"

namespace vellory {

Dimensions millimetres(const TrimSize& trim)
{
    switch (trim.name) {
    case TrimSize::Name::a4:
        return {210, 297};
    case TrimSize::Name::a5:
        return {148, 210};
    case TrimSize::Name::letter:
        return {215.9, 279.4};
    case TrimSize::Name::custom:
        break;
    }
    return {trim.customWidthMM, trim.customHeightMM};
}

Dimensions points(const TrimSize& trim)
{
    switch (trim.name) {
    case TrimSize::Name::a4:
        return {595.28, 841.89};
    case TrimSize::Name::a5:
        return {419.53, 595.28};
    case TrimSize::Name::letter:
        return {612, 792};
    case TrimSize::Name::custom:
        break;
    }
    // An inch is 25.4 mm or 72 points, so 127 mm becomes 360. A custom 210 mm gives about 595.276,
    // not quite A4's 595.28.
    return {trim.customWidthMM / 25.4 * 72, trim.customHeightMM / 25.4 * 72};
}

std::string label(const TrimSize& trim)
{
    switch (trim.name) {
    case TrimSize::Name::a4:
        return "A4";
    case TrimSize::Name::a5:
        return "A5";
    case TrimSize::Name::letter:
        return "US Letter";
    case TrimSize::Name::custom:
        break;
    }
    // Only the label is rounded; millimetres() and points() use the sides as stored.
    return formatNumber(roundToOneDecimal(trim.customWidthMM)) + " \u00D7 "
        + formatNumber(roundToOneDecimal(trim.customHeightMM)) + " mm";
}

} // namespace vellory
