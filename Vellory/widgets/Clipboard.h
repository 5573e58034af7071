#pragma once

#include <QString>

namespace vellory::app {

// Puts plain text on the clipboard. A secret (the MCP token, a command holding it) also carries the
// hint that tells clipboard managers not to keep it.
void copyToClipboard(const QString& text, bool secret);

} // namespace vellory::app
