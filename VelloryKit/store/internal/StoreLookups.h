#pragma once

#include "model/records/Project.h"
#include "model/tree/EditOutcome.h"
#include "model/tree/TreePath.h"
#include "store/LibraryStore.h"
#include "store/StoreChange.h"
#include "store/internal/ObjectIndex.h"
#include "store/internal/ProjectEdit.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory {

// Where the object lies, found through the store's index (LibraryQueries::locate), or the store's
// last answer when it was for the same object and the library has not changed since.
std::optional<ObjectPlace> findObject(const LibraryStore& store, std::string_view objectID);

// An object that a named operation works on, found once: the project that holds its identifier,
// and the object's path there, which is absent when that project holds the identifier as an object
// of another kind. The operation's edit then runs at the path on its working copy (ProjectEdit.h).
struct BlockTarget {
    std::string projectID;
    std::optional<BlockPath> path;
    // The row a view redraws: the block in the section that holds it.
    ChangeScope scope;
};
struct SectionTarget {
    std::string projectID;
    std::optional<SectionPath> path;
};

// A block, or the block that holds a comment or suggestion. An identifier that no project holds
// is refused with the bare identifier, before any other check of the operation.
BlockTarget blockTarget(const LibraryStore& store, std::string_view objectID);
SectionTarget sectionTarget(const LibraryStore& store, std::string_view sectionID);
// The project that holds the object.
std::string owningProjectID(const LibraryStore& store, std::string_view objectID);
// The store's current copy of the project, for checks made before the edit runs.
const Project& currentProject(const LibraryStore& store, std::string_view projectID);

// The path, or the store's not-found error in the object's kind word ("block blk_…").
const BlockPath& requirePath(const BlockTarget& target, std::string_view blockID);
const SectionPath& requirePath(const SectionTarget& target, std::string_view sectionID);
// The path of a section of the project other than the operation's own target; `missing` is the
// text of the not-found error.
SectionPath requireSectionPath(
    const Project& project, std::string_view sectionID, const std::string& missing);
// Turns a refused edit into the store's error; `what` names the target for notFound.
void requireDone(EditOutcome outcome, const std::string& what, std::string_view suggestionID = {});

// The subject of a block's not-found error: "block blk_…".
inline std::string missingBlock(std::string_view blockID)
{
    return "block " + std::string(blockID);
}

inline ChangeScope sectionScope(std::string_view sectionID)
{
    return {std::string(sectionID), std::nullopt};
}

} // namespace vellory
