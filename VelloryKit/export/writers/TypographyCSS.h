#pragma once

#include "export/ExportOptions.h"

#include <string>

namespace vellory {

// The style rules that carry the author's typography into the HTML and EPUB style sheets: body
// font, size and line height, a heading font, indented paragraphs and justification. The size is
// relative to a 12-point body, scaled by fontSizeFactor; the line height is the spacing multiple
// times lineHeightFactor. Each rule is one line ending with a line feed.
std::string typographyCSS(const ExportOptions& options, double fontSizeFactor, double lineHeightFactor);

} // namespace vellory
