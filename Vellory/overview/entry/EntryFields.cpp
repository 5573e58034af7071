#include "overview/entry/EntryFields.h"

#include "model/tree/ProjectTree.h"
#include "store/LibraryStore.h"

namespace vellory::app {

TypedField entryTextField(const std::string& entryID, EntryText text)
{
    const auto name = text == EntryText::name ? TypedField::Name::entryName
        : text == EntryText::summary          ? TypedField::Name::entrySummary
                                              : TypedField::Name::entryBody;
    return {name, entryID};
}

TypedField attributeField(const std::string& entryID, const std::string& attributeID, bool key)
{
    return {key ? TypedField::Name::attributeKey : TypedField::Name::attributeValue, entryID, attributeID};
}

std::optional<CodexEntry> currentEntry(
    const LibraryStore& store, const std::string& projectID, const std::string& entryID)
{
    const auto project = store.findProject(projectID);
    const auto* entry = project ? entryIn(*project, entryID) : nullptr;
    return entry ? std::optional(*entry) : std::nullopt;
}

} // namespace vellory::app
