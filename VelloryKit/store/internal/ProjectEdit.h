#pragma once

#include "model/records/Project.h"
#include "store/LibraryStore.h"
#include "store/StoreChange.h"
#include "store/internal/LibraryState.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vellory {

// The store's one way of changing a project, for its named operations and their helpers.
struct ProjectEdit {
    // Runs the edit on a copy of the project and keeps the copy when it differs: stamps
    // `updatedAt`, records the first progress of a project that has none, registers an undo step
    // under the action name (when given and the undo manager is alive), tells observers and
    // schedules the save. Returns the edit's value. Throws StoreError for an unknown project or
    // one written by a newer version of Vellory, and whatever the edit throws; then nothing changed.
    template<class Edit>
    static auto run(LibraryStore& store, std::string_view projectID, std::optional<std::string> actionName,
        Edit&& edit, ChangeScope scope = {}) -> std::invoke_result_t<Edit&, Project&>
    {
        Project working = (*store.state_)[check(store, projectID)];
        if constexpr (std::is_void_v<std::invoke_result_t<Edit&, Project&>>) {
            edit(working);
            commit(
                store, std::string(projectID), std::move(working), std::move(actionName), std::move(scope));
        } else {
            auto result = edit(working);
            commit(
                store, std::string(projectID), std::move(working), std::move(actionName), std::move(scope));
            return result;
        }
    }

    // The project's place, when it may be changed; else the StoreError `run` throws.
    static std::size_t check(const LibraryStore& store, std::string_view projectID);
    // Keeps the edited copy when it differs from the project (see `run`).
    static void commit(LibraryStore& store, std::string projectID, Project working,
        std::optional<std::string> actionName, ChangeScope scope);
};

} // namespace vellory
