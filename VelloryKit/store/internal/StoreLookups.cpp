/*
 * Resolves identifiers to the project and path an operation works on, and turns failures into
 * StoreError. An identifier that no project holds is refused while the target is being built. One
 * that belongs to another kind of object gives a target without a path, which requirePath refuses
 * when the operation asks for it. Once the edit has run, requireDone translates its outcome.
 */
#include "store/internal/StoreLookups.h"

#include "store/LibraryStore.h"
#include "store/StoreError.h"

namespace vellory {

namespace {

const Project& projectAt(const LibraryStore& store, std::size_t index)
{
    return store.projects()[index];
}

ObjectPlace requireObject(const LibraryStore& store, std::string_view objectID)
{
    auto place = findObject(store, objectID);
    if (!place)
        throw StoreError::notFound(std::string(objectID));
    return std::move(*place);
}

} // namespace

std::optional<ObjectPlace> findObject(const LibraryStore& store, std::string_view objectID)
{
    return store.locate(objectID);
}

BlockTarget blockTarget(const LibraryStore& store, std::string_view objectID)
{
    auto place = requireObject(store, objectID);
    const auto& project = projectAt(store, place.projectIndex);
    // An identifier of another kind may still be carried by a block, however damaged the file.
    if (!place.block)
        place.block = blockPathInTree(project.sections, objectID);
    // Without a block, the scope carries the given identifier and no section.
    ChangeScope scope {std::nullopt, std::string(objectID)};
    if (place.block) {
        const auto& section = sectionAtPath(project.sections, place.block->section);
        // For a comment or suggestion, this names the block that holds it, so the scope no longer
        // carries the identifier that was asked for.
        scope = {section.id, section.blocks[place.block->index].id};
    }
    return {project.id, std::move(place.block), std::move(scope)};
}

SectionTarget sectionTarget(const LibraryStore& store, std::string_view sectionID)
{
    auto place = requireObject(store, sectionID);
    const auto& project = projectAt(store, place.projectIndex);
    // As with blocks, a place found for another kind is followed by a search of that project's
    // sections.
    if (!place.section)
        place.section = sectionPathInTree(project.sections, sectionID);
    return {project.id, std::move(place.section)};
}

std::string owningProjectID(const LibraryStore& store, std::string_view objectID)
{
    return projectAt(store, requireObject(store, objectID).projectIndex).id;
}

// Returns a reference rather than a copy, so do not keep it across a change to the library.
const Project& currentProject(const LibraryStore& store, std::string_view projectID)
{
    if (const auto* project = store.project(projectID))
        return *project;
    throw StoreError::notFound("project " + std::string(projectID));
}

// The result refers into `target`, which must outlive it; a temporary target would leave it
// dangling.
const BlockPath& requirePath(const BlockTarget& target, std::string_view blockID)
{
    if (!target.path)
        throw StoreError::notFound("block " + std::string(blockID));
    return *target.path;
}

const SectionPath& requirePath(const SectionTarget& target, std::string_view sectionID)
{
    if (!target.path)
        throw StoreError::notFound("section " + std::string(sectionID));
    return *target.path;
}

// Unlike requirePath, this adds no kind word, so `missing` has to be the complete subject of the
// error.
SectionPath requireSectionPath(const Project& project, std::string_view sectionID, const std::string& missing)
{
    auto path = sectionPathInTree(project.sections, sectionID);
    if (!path)
        throw StoreError::notFound(missing);
    return std::move(*path);
}

// Returns normally only for `done`. The suggestion's identifier is read only for `stale` and
// `notPending`, so callers whose edits cannot end that way may omit it.
void requireDone(EditOutcome outcome, const std::string& what, std::string_view suggestionID)
{
    switch (outcome) {
    case EditOutcome::done:
        return;
    case EditOutcome::notFound:
        throw StoreError::notFound(what);
    case EditOutcome::stale:
        throw StoreError::staleSuggestion(std::string(suggestionID));
    case EditOutcome::notPending:
        throw StoreError::notPending(std::string(suggestionID));
    case EditOutcome::intoItself:
        throw StoreError::invalidMove("a section cannot go inside itself");
    case EditOutcome::tooDeep:
        throw StoreError::invalidMove(
            "sections cannot be nested more than " + std::to_string(Section::maximumDepth) + " levels deep");
    }
}

} // namespace vellory
