#pragma once

#include "model/records/Block.h"
#include "model/records/CodexEntry.h"
#include "model/records/Section.h"

#include <string_view>

namespace vellory {
class LibraryStore;
}

namespace vellory::app {

// The store's current copy of a block or a section of the project, found through the store's index
// instead of a walk through the tree; valid until the store next changes. Null when the project
// does not hold it.
const Block* currentBlock(const LibraryStore& store, std::string_view projectID, std::string_view blockID);
// The block when it is one of the section's own blocks, not a subsection's.
const Block* currentSectionBlock(
    const LibraryStore& store, std::string_view projectID, std::string_view sectionID, std::string_view blockID);
const Section* currentSection(const LibraryStore& store, std::string_view projectID, std::string_view sectionID);
const CodexEntry* currentEntry(
    const LibraryStore& store, std::string_view projectID, std::string_view entryID);

} // namespace vellory::app
