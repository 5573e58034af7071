#pragma once

#include "model/records/ManuscriptKinds.h"

#include <QString>

namespace vellory::app {

// How the editor names a block's kind to the author: its label ("Illustration brief") and the
// symbol its gutter button and kind menu show ("photo"), from the shell's table of symbols.
QString kindLabel(BlockKind kind);
QString kindSymbol(BlockKind kind);

} // namespace vellory::app
