/*
 * Looks up the project and then the entry in it, and returns a copy that stays valid when the
 * store changes later.
 */
#include "overview/entry/EntryFields.h"

#include "model/tree/ProjectTree.h"
#include "store/LibraryStore.h"

namespace vellory::app {

std::optional<CodexEntry> currentEntry(
    const LibraryStore& store, const std::string& projectID, const std::string& entryID)
{
    const auto project = store.findProject(projectID);
    const auto* entry = project ? entryIn(*project, entryID) : nullptr;
    return entry ? std::optional(*entry) : std::nullopt;
}

} // namespace vellory::app
