#pragma once

#include "model/records/ManuscriptKinds.h"

#include <QColor>

namespace vellory::app {

// The colour a section's status is shown in: its swatch in the outline and on its card.
QColor statusColor(SectionStatus status);

} // namespace vellory::app
