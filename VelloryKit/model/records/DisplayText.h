#pragma once

#include <string>
#include <string_view>

namespace vellory {

// "Untitled " and a kind's label in lower case, the name shown for an object without one.
std::string untitled(std::string_view kindLabel);

} // namespace vellory
