#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/Project.h"
#include "store/TypedField.h"

#include <optional>
#include <string>

namespace vellory {
class LibraryStore;
}

namespace vellory::app {

// The texts of a story-bible entry that its page types into, for the store's typing path. A field
// whose entry, attribute, beat or relation has gone takes no text.
enum class EntryText { name, summary, body };
TypedField entryTextField(const std::string& entryID, EntryText text);
TypedField attributeField(const std::string& entryID, const std::string& attributeID, bool key);

// The entry as the store holds it now; none when it has gone.
std::optional<CodexEntry> currentEntry(const LibraryStore& store, const std::string& projectID,
    const std::string& entryID);

} // namespace vellory::app
