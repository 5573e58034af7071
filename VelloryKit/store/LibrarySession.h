#pragma once

#include "platform/Observers.h"
#include "platform/Subscription.h"

#include <functional>
#include <optional>
#include <string>

namespace vellory {

class LibraryStore;
class UserDefaults;

// What the author has open: the project, and in it the section or story-bible entry. Tools read it
// to know what "the open project" is.
struct LibraryFocus {
    std::optional<std::string> projectID {};
    std::optional<std::string> sectionID {};
    std::optional<std::string> entryID {};

    friend bool operator==(const LibraryFocus&, const LibraryFocus&) = default;
};

// The application's session over a library: its focus, set by the window and followed as the
// library changes. When the open project leaves the library the first project (or none) takes its
// place; an open section or entry that leaves it is no longer open. Main thread only; it must not
// outlive the store.
class LibrarySession {
public:
    enum class Property { focusedProjectID, focusedSectionID, focusedEntryID };

    // Where the application remembers the author was, in its preferences.
    static constexpr const char* lastProjectIDKey = "lastProjectID";
    static constexpr const char* lastSectionIDKey = "lastSectionID";

    // Opens on the library's first project.
    explicit LibrarySession(LibraryStore& store);
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

    // Where the application opens the library on a start: the remembered project when the library
    // still holds it, else the library's first (none when it is empty); in it, the remembered
    // section when that project holds it.
    static LibraryFocus startingFocus(const LibraryStore& store, const UserDefaults& defaults);

    const LibraryFocus& focus() const { return focus_; }
    const std::optional<std::string>& focusedProjectID() const { return focus_.projectID; }
    const std::optional<std::string>& focusedSectionID() const { return focus_.sectionID; }
    const std::optional<std::string>& focusedEntryID() const { return focus_.entryID; }
    // Observers hear of a change only when the value changed.
    void setFocusedProjectID(std::optional<std::string> id);
    void setFocusedSectionID(std::optional<std::string> id);
    void setFocusedEntryID(std::optional<std::string> id);

    [[nodiscard]] Subscription subscribe(std::function<void(Property)> callback)
    {
        return observers_.subscribe(std::move(callback));
    }

private:
    void set(std::optional<std::string>& field, std::optional<std::string> id, Property property);
    // Drops the parts of the focus that the library no longer holds.
    void follow();

    LibraryStore& store_;
    LibraryFocus focus_;
    Observers<Property> observers_;
    Subscription storeSubscription_;
};

} // namespace vellory
