#pragma once

#include "platform/json/JSONValue.h"

#include <string_view>

namespace vellory {

// A value's kind as the system's sentences name it: "a boolean", "a number", "a string",
// "an array", "an object" or "null".
std::string_view jsonKindWord(JSONValue::Kind kind);

} // namespace vellory
