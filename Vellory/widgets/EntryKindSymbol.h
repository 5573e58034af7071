#pragma once

#include "model/records/ManuscriptKinds.h"

#include <QString>

#include <string>

namespace vellory::app {

// The symbol the rows, chips and notices of an entry show for its kind ("person" for characters…),
// from the shell's table of symbols.
std::string entryKindSymbol(EntryKind kind);

// The kind's name in lower case, as it reads inside a sentence ("this character").
QString lowerLabel(EntryKind kind);

} // namespace vellory::app
