#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/Project.h"

#include <optional>
#include <string>

namespace vellory {
class LibraryStore;
}

namespace vellory::app {

// The entry as the store holds it now; none when it has gone.
std::optional<CodexEntry> currentEntry(const LibraryStore& store, const std::string& projectID,
    const std::string& entryID);

} // namespace vellory::app
