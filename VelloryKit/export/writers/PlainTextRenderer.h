#pragma once

#include "export/ExportDocument.h"

#include <string>

namespace vellory::PlainTextRenderer {

// The book as plain text: marks removed from every block but the title page and section titles.
std::string render(const ExportDocument& document);

} // namespace vellory::PlainTextRenderer
