#pragma once

#include "store/TypedField.h"

#include <optional>
#include <string>

namespace vellory {

// Where inside a project a change happened, as far as the operation knows it.
struct ChangeScope {
    std::optional<std::string> sectionID {};
    std::optional<std::string> blockID {};
    // A story-bible entry whose own fields changed.
    std::optional<std::string> entryID {};
    // Set when the change was typing into one text field of the object named above (of the project
    // itself when none is): nothing else changed, so a view that shows the field updates that text.
    std::optional<TypedField::Name> typedField {};

    // Typing, and any change inside one block, adds, removes and moves no section or entry.
    bool keepsObjects() const { return typedField || blockID; }

    friend bool operator==(const ChangeScope&, const ChangeScope&) = default;
};

// One notice to the store's observers, sent after the change: which property changed and, for
// the projects, which project (and where in it), so that a view redraws one row, not the page.
struct StoreChange {
    enum class Property {
        projects,
        storageError,
        loadError,
    };

    Property property = Property::projects;
    // For `projects`: the project added, removed or changed.
    std::optional<std::string> projectID {};
    ChangeScope scope {};

    friend bool operator==(const StoreChange&, const StoreChange&) = default;
};

} // namespace vellory
