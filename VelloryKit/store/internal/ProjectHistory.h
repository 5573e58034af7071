#pragma once

#include "model/records/Project.h"
#include "store/LibraryStore.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace vellory {

class ProjectRevision;

// The undo steps of the store's changes, and the steps' bodies.
struct ProjectHistory {
    // Registers the undo step that turns the project back into `before`, or removes it when
    // `before` is none. With `after`, the project as the change left it, the step keeps only
    // what differs.
    static void registerRestore(LibraryStore& store, const std::string& projectID,
        std::optional<Project> before, const std::string& actionName, const Project* after = nullptr);
    // The body of every undo and redo step: turns the project back (keeping the current writing
    // progress), or removes it when the revision is none, and registers the inverse.
    static void restore(LibraryStore& store, const std::string& projectID,
        const std::shared_ptr<const ProjectRevision>& revision, const std::string& actionName);
    // Forgets the project at the index of the library order, and tells observers.
    static void removeProjectAt(LibraryStore& store, std::size_t index);
};

} // namespace vellory
