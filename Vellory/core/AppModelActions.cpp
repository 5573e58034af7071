/*
 * Carries out what the author asks of the open project: accepting a suggestion, going to an
 * object, and making or deleting projects, sections and entries. Most actions look the project up
 * by projectID_ and do nothing when there is none. Store changes go through perform, so a failure
 * ends in actionError instead of leaving the method. The selection moves afterwards, and naming_
 * passes a new object's identifier on to the page that will be built for it.
 */
#include "core/AppModel.h"
#include "model/tree/ProjectTree.h"
#include "platform/UndoManager.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "store/ReviewOperations.h"
#include "store/SectionOperations.h"
#include "store/StoreError.h"

namespace vellory::app {

void AppModel::acceptSuggestion(const std::string& suggestionID)
{
    // Not run through perform, because a stale suggestion must become a question for the author,
    // while every other StoreError shows its message.
    try {
        store_->review().accept(suggestionID, false);
    } catch (const StoreError& error) {
        if (error.kind() == StoreError::Kind::staleSuggestion)
            setStaleSuggestionToConfirm(suggestionID);
        else
            setActionError(error.message());
    } catch (...) {
        reportFailure(std::current_exception());
    }
}

void AppModel::revealBlock(const std::string& blockID)
{
    auto project = store_->findProject(projectID_);
    if (!project)
        return;
    auto section = sectionContainingBlock(*project, blockID);
    if (!section)
        return;
    // The section comes first, so whoever hears of the marked block finds its section already
    // selected.
    setSelection(SidebarItem::section(section->id));
    setRevealBlockID(blockID);
}

void AppModel::reveal(const std::string& objectID)
{
    auto project = store_->findProject(projectID_);
    if (!project)
        return;
    // "blk_7" gives "blk". Without an underscore, find returns npos and the whole identifier is
    // taken as the prefix.
    const auto prefix = std::string_view(objectID).substr(0, objectID.find('_'));
    if (prefix == "blk") {
        revealBlock(objectID);
    } else if (prefix == "sec") {
        if (findSection(*project, objectID))
            setSelection(SidebarItem::section(objectID));
    } else if (prefix == "ent") {
        if (findEntry(*project, objectID))
            setSelection(SidebarItem::entry(objectID));
    } else if (prefix == "cmt") {
        if (auto blockID = blockIDForComment(*project, objectID))
            revealBlock(*blockID);
    } else if (prefix == "sug") {
        if (auto blockID = blockIDForSuggestion(*project, objectID))
            revealBlock(*blockID);
    }
}

void AppModel::deleteProject(const std::string& projectID)
{
    perform([&] { store_->library().remove(projectID); });
    if (projectID_ == projectID)
        setProjectID(firstProjectID());
}

void AppModel::addSection(
    const std::optional<std::string>& parentID, const std::optional<std::string>& siblingID)
{
    auto project = store_->findProject(projectID_);
    if (!project)
        return;
    std::optional<std::int64_t> position;
    if (siblingID) {
        // A sibling at index 2 gives position 3. An unknown sibling leaves the position empty,
        // which appends the section.
        if (auto index = siblingIndex(*project, *siblingID))
            position = *index + 1;
    }
    std::optional<Section> created;
    perform([&] { created = store_->sections().create(project->id, parentID, position, {}); });
    if (!created)
        return;
    // Set before the selection, whose signal can build the page that calls takeNaming.
    naming_ = created->id;
    setSelection(SidebarItem::section(created->id));
}

void AppModel::createEntry(EntryKind kind, const std::optional<std::string>& sectionID)
{
    auto project = store_->findProject(projectID_);
    if (!project)
        return;
    std::optional<CodexEntry> entry;
    if (!perform([&] { entry = store_->entries().create(project->id, {.kind = kind}); }))
        return;
    if (sectionID) {
        // Two steps: undoing the link leaves the new entry.
        if (auto undo = store_->undoManager())
            undo->closeStep();
        perform([&] { store_->entries().setLinked(entry->id, *sectionID, true); });
    }
    naming_ = entry->id;
    setSelection(SidebarItem::entry(entry->id));
}

bool AppModel::takeNaming(const std::string& id)
{
    // An empty naming_ equals no identifier, so a second call for the same one returns false.
    if (naming_ != id)
        return false;
    naming_.reset();
    return true;
}

void AppModel::deleteEntry(const std::string& entryID)
{
    perform([&] { store_->entries().remove(entryID); });
    // When the store's notice has already moved the selection in followStore, this comparison
    // fails and nothing more happens.
    if (selection_ == SidebarItem::entry(entryID))
        setSelection(SidebarItem::overview());
}

void AppModel::deleteSection(const std::string& sectionID)
{
    auto project = store_->findProject(projectID_);
    if (!project)
        return;
    // Looked up before the removal, while the section still has a place in the tree.
    const auto parent = parentID(*project, sectionID);
    // Asked before the store deletes: the selection follows the deletion to a neighbour at once.
    const bool wasSelected = selection_ == SidebarItem::section(sectionID);
    perform([&] { store_->sections().remove(sectionID); });
    // Replaces the neighbour that followStore may have chosen in the meantime.
    if (wasSelected)
        setSelection(parent ? SidebarItem::section(*parent) : SidebarItem::overview());
}

} // namespace vellory::app
