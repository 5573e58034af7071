/*
 * Maps a section's status to a palette colour; the final status leaves the switch and takes the
 * ink returned after it.
 */
#include "widgets/StatusColor.h"

#include "widgets/Palette.h"

namespace vellory::app {

QColor statusColor(SectionStatus status)
{
    switch (status) {
    case SectionStatus::idea:
        return Palette::orange();
    case SectionStatus::draft:
        return Palette::teal();
    case SectionStatus::revised:
        return Palette::green();
    case SectionStatus::final:
        break;
    }
    return Palette::ink();
}

} // namespace vellory::app
