#pragma once

#include <string>
#include <string_view>

namespace vellory::writers {

// HTMLRenderer::appendEscaped, with each line feed written as lineFeed instead (as "<br/>" in
// inline markup).
void appendEscaped(std::string& out, std::string_view text, std::string_view lineFeed);

} // namespace vellory::writers
