#pragma once

#include <string>
#include <string_view>

// Text rules of the request head beyond those of platform/Text. Header text is UTF-8.
namespace vellory::http {

// Full Unicode lower case with the root locale (ASCII takes a fast path).
std::string lowercased(std::string_view text);

} // namespace vellory::http
