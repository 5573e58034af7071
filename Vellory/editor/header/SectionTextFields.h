#pragma once

#include "store/TypingPath.h"

#include <string>

namespace vellory::app {

// The texts of a section that the author types into, for the store's typing path. A section that
// has gone keeps nothing and changes nothing.
TypedField sectionTitleField(const std::string& projectID, const std::string& sectionID);
TypedField sectionSynopsisField(const std::string& projectID, const std::string& sectionID);

} // namespace vellory::app
