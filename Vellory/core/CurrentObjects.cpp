/*
 * Turns an identifier into a pointer to the store's own record. Each lookup asks the store's index
 * for a place, has holder confirm the project, follows the path or index to the record and
 * compares its identifier with the one asked for. The pointers lead into the store's data, so
 * callers must not keep them across a change.
 */
#include "core/CurrentObjects.h"

#include "model/tree/TreePath.h"
#include "store/LibraryStore.h"

namespace vellory::app {

namespace {

// The project at the place's index, or null when that index is out of range or belongs to another
// project than the caller's.
const Project* holder(const LibraryStore& store, const ObjectPlace& place, std::string_view projectID)
{
    const auto& projects = store.projects();
    if (place.projectIndex >= projects.size() || projects[place.projectIndex].id != projectID)
        return nullptr;
    return &projects[place.projectIndex];
}

} // namespace

const Block* currentBlock(const LibraryStore& store, std::string_view projectID, std::string_view blockID)
{
    // A place without a block means that the identifier names something else, such as a section or
    // an entry.
    const auto place = store.locate(blockID);
    if (!place || !place->block)
        return nullptr;
    const auto* project = holder(store, *place, projectID);
    const auto* block = project ? blockAtPathIfAny(project->sections, *place->block) : nullptr;
    // The last check on the path: if it leads to a different block, the answer is null, not the
    // wrong record.
    return block && block->id == blockID ? block : nullptr;
}

const Block* currentSectionBlock(
    const LibraryStore& store, std::string_view projectID, std::string_view sectionID, std::string_view blockID)
{
    const auto place = store.locate(blockID);
    if (!place || !place->block)
        return nullptr;
    const auto* project = holder(store, *place, projectID);
    const auto* section = project ? sectionAtPathIfAny(project->sections, place->block->section) : nullptr;
    // A subsection's block fails here, because its path ends at the subsection, whose identifier
    // differs.
    if (!section || section->id != sectionID || place->block->index >= section->blocks.size())
        return nullptr;
    const auto& block = section->blocks[place->block->index];
    return block.id == blockID ? &block : nullptr;
}

const Section* currentSection(const LibraryStore& store, std::string_view projectID, std::string_view sectionID)
{
    const auto place = store.locate(sectionID);
    if (!place || !place->section)
        return nullptr;
    const auto* project = holder(store, *place, projectID);
    const auto* section = project ? sectionAtPathIfAny(project->sections, *place->section) : nullptr;
    return section && section->id == sectionID ? section : nullptr;
}

const CodexEntry* currentEntry(
    const LibraryStore& store, std::string_view projectID, std::string_view entryID)
{
    const auto place = store.locate(entryID);
    if (!place || !place->entry)
        return nullptr;
    const auto* project = holder(store, *place, projectID);
    if (!project || *place->entry >= project->entries.size())
        return nullptr;
    const auto& entry = project->entries[*place->entry];
    return entry.id == entryID ? &entry : nullptr;
}

} // namespace vellory::app
