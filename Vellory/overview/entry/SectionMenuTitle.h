#pragma once

#include "model/tree/FlatSection.h"

#include <QString>

namespace vellory::app {

// A section as a menu item of the outline: four spaces for every level of depth, then its display
// title, shown as written (an "&" stays an ampersand).
QString sectionMenuTitle(const FlatSection& row);

} // namespace vellory::app
