/*
 * Keeps the open project, section and entry in step with the library. Setters store a value and
 * notify only when it differs. Each store notice about projects runs `follow`, which replaces or
 * clears the parts that the library no longer holds, through the same setters, so observers hear
 * of both kinds of change alike.
 */
#include "store/LibrarySession.h"

#include "model/tree/ProjectTree.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"

#include <utility>

namespace vellory {

// The first focus is set directly, since nobody can be subscribed yet. The callback captures this
// object; its subscription is the last member, so it is destroyed before the focus and observers
// it uses.
LibrarySession::LibrarySession(LibraryStore& store)
    : store_(store)
{
    if (!store.projects().empty())
        focus_.projectID = store.projects().front().id;
    storeSubscription_ = store.subscribe([this](const StoreChange& change) {
        if (change.property == StoreChange::Property::projects)
            follow();
    });
}

LibraryFocus LibrarySession::startingFocus(const LibraryStore& store, const UserDefaults& defaults)
{
    LibraryFocus focus;
    const auto lastProjectID = defaults.string(lastProjectIDKey);
    auto project = lastProjectID ? store.findProject(*lastProjectID) : std::nullopt;
    if (!project && !store.projects().empty())
        project = store.projects().front();
    if (!project)
        return focus;
    focus.projectID = project->id;
    const auto lastSectionID = defaults.string(lastSectionIDKey);
    // The section is sought only in the project chosen above, so after a fall back to the first
    // project a section remembered from another one is not opened unless this project holds its ID
    // too.
    if (lastSectionID && findSection(*project, *lastSectionID))
        focus.sectionID = lastSectionID;
    return focus;
}

void LibrarySession::setFocusedProjectID(std::optional<std::string> id)
{
    set(focus_.projectID, std::move(id), Property::focusedProjectID);
}

void LibrarySession::setFocusedSectionID(std::optional<std::string> id)
{
    set(focus_.sectionID, std::move(id), Property::focusedSectionID);
}

void LibrarySession::setFocusedEntryID(std::optional<std::string> id)
{
    set(focus_.entryID, std::move(id), Property::focusedEntryID);
}

void LibrarySession::set(std::optional<std::string>& field, std::optional<std::string> id, Property property)
{
    if (field == id)
        return;
    field = std::move(id);
    observers_.notify(property);
}

// The project is settled first, and each change is announced on its own, so an observer of the
// project change can still read the old section or entry.
void LibrarySession::follow()
{
    if (focus_.projectID && !store_.hasProject(*focus_.projectID)) {
        const auto& projects = store_.projects();
        setFocusedProjectID(projects.empty() ? std::nullopt : std::optional<std::string>(projects.front().id));
    }
    if (focus_.sectionID && !store_.holds(*focus_.sectionID))
        setFocusedSectionID(std::nullopt);
    if (focus_.entryID && !store_.holds(*focus_.entryID))
        setFocusedEntryID(std::nullopt);
}

} // namespace vellory
