#pragma once

#include "store/LibraryStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vellory {

// The store's raw edit of a project, which the application and the tools never reach: fixtures use
// it to put a project into a state no named operation makes (a damaged file, a field set wholesale).
struct RawProjectEdits {
    template<class Edit>
    static auto edit(LibraryStore& store, std::string_view projectID, std::optional<std::string> actionName,
        Edit&& edit, ChangeScope scope = {})
    {
        return store.mutate(projectID, std::move(actionName), std::forward<Edit>(edit), std::move(scope));
    }
};

// Runs the edit on a copy of the project, as the store's operations do.
template<class Edit>
auto editProject(LibraryStore& store, std::string_view projectID, std::optional<std::string> actionName,
    Edit&& edit, ChangeScope scope = {})
{
    return RawProjectEdits::edit(
        store, projectID, std::move(actionName), std::forward<Edit>(edit), std::move(scope));
}

} // namespace vellory
