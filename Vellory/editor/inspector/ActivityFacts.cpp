/*
 * Turns a logged tool call into what the list shows of it: a sentence, an icon, a detail line and
 * the object a click leads to. The wording comes from the vocabulary table and the names from the
 * projects in the store, looked up by id at the time of asking, so the same call can read
 * differently after a rename or deletion. A context keeps a pointer to the open project inside the
 * store's list, so it is meant to be built for one pass and dropped, as the list model does.
 */
#include "editor/inspector/ActivityFacts.h"

#include "editor/inspector/ActivityVocabulary.h"
#include "model/tree/ProjectTree.h"
#include "store/LibraryQueries.h"
#include "widgets/EntryKindSymbol.h"

#include <algorithm>

namespace vellory::app {

namespace {

std::string spaced(std::string_view tool)
{
    std::string text(tool);
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

std::string titleOf(const Project& project)
{
    return project.title.empty() ? std::string("Untitled project") : project.title;
}

} // namespace

// open_ is found through store_, so store_ has to stay declared before it. An id the store does
// not know leaves open_ null, the same as no open project.
ActivityContext::ActivityContext(const LibraryQueries& store, const std::optional<std::string>& openProjectID)
    : store_(store)
    , open_(project(openProjectID))
{
}

const Project* ActivityContext::project(const std::optional<std::string>& projectID) const
{
    if (!projectID)
        return nullptr;
    for (const auto& candidate : store_.projects())
        if (candidate.id == *projectID)
            return &candidate;
    return nullptr;
}

std::optional<std::string> ActivityContext::objectName(const ActivityEntry& entry, std::string_view objectID) const
{
    // A call without a project, or whose project has left the library, is looked up in the open
    // one instead.
    const Project* named = project(entry.projectID);
    if (!named)
        named = open_;
    if (!named)
        return std::nullopt;
    if (objectID == named->id)
        return titleOf(*named);
    if (const auto section = findSection(*named, objectID))
        return section->displayTitle();
    if (const auto found = findEntry(*named, objectID))
        return found->displayName();
    // Blocks have no name of their own: the id of a block in "Chapter 1" gives "Chapter 1".
    if (const auto section = sectionContainingBlock(*named, objectID))
        return section->displayTitle();
    return std::nullopt;
}

std::string ActivityContext::sentence(const ActivityEntry& entry) const
{
    const auto wording = toolWording(entry.tool, entry.switches);
    std::string phrase = wording ? std::string(wording->phrase) : "used " + spaced(entry.tool);
    const bool namesObject = wording && wording->namesObject;
    // The failed phrase is a bare verb because "couldn’t" goes before it: "edited" becomes
    // "couldn’t edit". A tool without one falls back on its own name, so a failed list_entries
    // reads "couldn’t use list entries".
    if (entry.error)
        phrase = wording && wording->failedPhrase ? std::string(*wording->failedPhrase) : "use " + spaced(entry.tool);
    std::optional<std::string> name;
    if (namesObject && !entry.objectIDs.empty())
        name = objectName(entry, entry.objectIDs.front());
    std::string text = entry.actor + " ";
    if (entry.error)
        text += "couldn\u2019t ";
    text += phrase;
    if (name)
        text += " " + *name;
    return text;
}

std::string ActivityContext::symbolName(const ActivityEntry& entry) const
{
    if (entry.error)
        return "exclamationmark.triangle";
    // The icon follows the entry's kind, which can only be looked up while the entry is in the
    // open project; a deleted entry or one from another project gets "person".
    if (entry.tool == "get_entry") {
        if (!entry.objectIDs.empty() && open_)
            if (const auto found = findEntry(*open_, entry.objectIDs.front()))
                return entryKindSymbol(found->kind);
        return "person";
    }
    if (const auto wording = toolWording(entry.tool, entry.switches); wording && wording->symbol)
        return std::string(*wording->symbol);
    return entry.readOnly ? "eye" : "pencil";
}

std::optional<std::string> ActivityContext::otherProjectTitle(const ActivityEntry& entry) const
{
    if (!entry.projectID || (open_ && open_->id == *entry.projectID))
        return std::nullopt;
    // With no project open, a call on any project still in the library gets its title here; one on
    // a deleted project gets none.
    const Project* other = project(entry.projectID);
    if (!other)
        return std::nullopt;
    return titleOf(*other);
}

std::optional<std::string> ActivityContext::revealTarget(const ActivityEntry& entry) const
{
    if (!open_)
        return std::nullopt;
    // The first id the open project still holds wins. Project ids are passed over, so a call
    // listing its project and then a section leads to the section.
    for (const auto& id : entry.objectIDs)
        if (!id.starts_with("prj_") && containsID(*open_, id))
            return id;
    return std::nullopt;
}

ActivityFacts ActivityContext::facts(const ActivityEntry& entry) const
{
    ActivityFacts made {.sentence = sentence(entry), .symbol = symbolName(entry), .failed = entry.error.has_value()};
    if (entry.error)
        made.detail = *entry.error;
    else if (const auto other = otherProjectTitle(entry))
        made.detail = "In " + *other;
    made.revealTarget = revealTarget(entry);
    return made;
}

} // namespace vellory::app
