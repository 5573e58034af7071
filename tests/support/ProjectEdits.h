#pragma once

#include "store/LibraryStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vellory {

// The store's raw edit of a project, which the application and the tools never reach: fixtures use
// it to put a project into a state no named operation makes (a damaged file, a field set wholesale).
struct RawProjectEdits {
    template<class Edit>
    static auto edit(LibraryStore& store, std::string_view projectID, std::optional<std::string> actionName,
        Edit&& edit, ChangeScope scope = {})
    {
        using Result = std::invoke_result_t<Edit&, Project&>;
        if constexpr (std::is_void_v<Result>) {
            store.editRaw(
                projectID, std::move(actionName), [&](Project& project) { edit(project); }, std::move(scope));
        } else {
            std::optional<Result> result;
            store.editRaw(
                projectID, std::move(actionName), [&](Project& project) { result.emplace(edit(project)); },
                std::move(scope));
            return std::move(*result);
        }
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
