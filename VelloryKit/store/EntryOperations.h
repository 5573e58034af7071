#pragma once

#include "model/records/CodexEntry.h"
#include "store/EditRequests.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class LibraryStore;

// The operations on a project's story-bible entries (store.entries()).
class EntryOperations {
public:
    // The entry with an identifier of its own; its beats' sections, relations and images are
    // checked as an update's are.
    CodexEntry create(std::string_view projectID, NewEntry entry);
    // "Edit Entry" when undoable. Relations and images are checked where they are new or changed,
    // so one whose target or file has gone does not lock the rest (and can be removed).
    void update(std::string_view entryID, EntryUpdate update, bool undoable);
    // Backs the project up first; removes the entry's links and the relations pointing at it.
    void remove(std::string_view entryID);
    void setLinked(std::string_view entryID, std::string_view sectionID, bool linked);
    // All sections or none. "Link Entry".
    void link(std::string_view entryID, const std::vector<std::string>& sectionIDs);
    void setLinkDismissed(std::string_view entryID, std::string_view sectionID, bool dismissed);
    // One relation per target: relating again relabels it. "Edit Entry".
    EntryRelation relate(std::string_view entryID, std::string_view targetID, std::string label);
    // Stores the picture as an asset of the entry's project and adds it to the entry. "Add Image".
    EntryImage addImage(std::string_view entryID, std::span<const std::uint8_t> bytes,
        std::string_view fileExtension, std::string caption);

private:
    friend class LibraryStore;
    explicit EntryOperations(LibraryStore& store)
        : store_(store)
    {
    }

    LibraryStore& store_;
};

} // namespace vellory
