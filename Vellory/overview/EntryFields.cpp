/*
 * Builds the TypedField objects through which single texts of a codex entry are read and written.
 * Each one carries the project's id, a key naming the text, a reader and a writer. Readers and
 * writers keep ids, not pointers, and look the entry and its item up again in the project they are
 * handed. They therefore keep working when items move, and find nothing once the target is gone.
 */
#include "overview/EntryFields.h"

#include "model/tree/ProjectTree.h"
#include "store/LibraryStore.h"

#include <algorithm>

namespace vellory::app {

namespace {

// Returns the first item with that id, or null. The pointer is into the vector, so it holds only
// until the vector changes.
template<class Item> Item* itemIn(std::vector<Item>& items, const std::string& id)
{
    auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

// The same search for the readers, which get a const project.
template<class Item> const Item* itemIn(const std::vector<Item>& items, const std::string& id)
{
    auto found = std::find_if(items.cbegin(), items.cend(), [&](const Item& item) { return item.id == id; });
    return found == items.cend() ? nullptr : &*found;
}

// A text inside one item of one of the entry's lists.
template<class Item>
TypedField itemField(const std::string& projectID, const std::string& entryID, const std::string& itemID,
    std::string key, std::vector<Item> CodexEntry::*list, std::string Item::*text)
{
    // Both lambdas capture by value, because they outlive this call and its reference parameters.
    // The two member pointers choose the list within the entry and the text within the item, so
    // one template serves every kind of list.
    return TypedField {
        projectID,
        std::move(key),
        [=](const Project& project) -> std::optional<std::string> {
            const auto* entry = entryIn(project, entryID);
            const auto* item = entry ? itemIn(entry->*list, itemID) : nullptr;
            // An existing item with empty text gives an empty string; nullopt means the entry or
            // the item is gone.
            return item ? std::optional(item->*text) : std::nullopt;
        },
        [=](Project& project, const std::string& value) {
            auto* entry = entryIn(project, entryID);
            // If either lookup fails, the value is dropped and the project stays as it was.
            if (auto* item = entry ? itemIn(entry->*list, itemID) : nullptr)
                item->*text = value;
        },
    };
}

} // namespace

// Covers the texts held directly in the entry. For the summary of entry "e7" the key is
// "entry-summary:e7"; the different prefixes keep the three fields of one entry apart.
TypedField entryTextField(const std::string& projectID, const std::string& entryID, EntryText text)
{
    auto member = text == EntryText::name ? &CodexEntry::name
        : text == EntryText::summary      ? &CodexEntry::summary
                                          : &CodexEntry::body;
    const char* prefix = text == EntryText::name ? "entry-name:"
        : text == EntryText::summary             ? "entry-summary:"
                                                 : "entry-body:";
    return TypedField {
        projectID,
        prefix + entryID,
        [=](const Project& project) -> std::optional<std::string> {
            const auto* entry = entryIn(project, entryID);
            return entry ? std::optional(entry->*member) : std::nullopt;
        },
        [=](Project& project, const std::string& value) {
            if (auto* entry = entryIn(project, entryID))
                entry->*member = value;
        },
    };
}

// With key set the field edits the attribute's key, otherwise its value. For entry "e7" and
// attribute "a2" the keys are "attribute-key:e7:a2" and "attribute-value:e7:a2".
TypedField attributeField(const std::string& projectID, const std::string& entryID,
    const std::string& attributeID, bool key)
{
    // The parentheses matter: without them the ids would be appended to the second prefix only.
    return itemField(projectID, entryID, attributeID,
        (key ? "attribute-key:" : "attribute-value:") + entryID + ":" + attributeID, &CodexEntry::attributes,
        key ? &EntryAttribute::key : &EntryAttribute::value);
}

// The key holds both ids, as in "beat-text:e7:b3", and the text is looked up among the entry's
// beats.
TypedField beatTextField(const std::string& projectID, const std::string& entryID, const std::string& beatID)
{
    return itemField(projectID, entryID, beatID, "beat-text:" + entryID + ":" + beatID, &CodexEntry::beats,
        &PlotBeat::text);
}

TypedField relationLabelField(const std::string& projectID, const std::string& entryID,
    const std::string& relationID)
{
    return itemField(projectID, entryID, relationID, "relation-label:" + entryID + ":" + relationID,
        &CodexEntry::relations, &EntryRelation::label);
}

TypedField imageCaptionField(const std::string& projectID, const std::string& entryID, const std::string& imageID)
{
    return itemField(projectID, entryID, imageID, "image-caption:" + entryID + ":" + imageID, &CodexEntry::images,
        &EntryImage::caption);
}

// Returns a copy, because the pointer found here leads into the project held by this function. The
// copy does not follow later changes in the store; call again for those.
std::optional<CodexEntry> currentEntry(const LibraryStore& store, const std::string& projectID,
    const std::string& entryID)
{
    const auto project = store.findProject(projectID);
    const auto* entry = project ? entryIn(*project, entryID) : nullptr;
    return entry ? std::optional(*entry) : std::nullopt;
}

} // namespace vellory::app
