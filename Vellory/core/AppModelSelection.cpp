/*
 * Keeps the selection on an existing object when the open project changes in the store.
 * followStore compares the new project with shownProject_, the copy from the previous change, and
 * asks survivingNeighbour where to go when the selected section is gone.
 */
#include "core/AppModel.h"

#include "model/records/Project.h"
#include "model/tree/ProjectTree.h"
#include "store/LibraryQueries.h"
#include "store/StoreChange.h"

namespace vellory::app {

namespace {

// The sections beside the one named, itself included: its parent's children, or the top level.
CowList<Section> siblingsOf(const Project& project, std::string_view sectionID)
{
    const auto parent = parentID(project, sectionID);
    if (!parent)
        return project.sections;
    const auto section = findSection(project, *parent);
    return section ? section->children : CowList<Section> {};
}

} // namespace

SidebarItem AppModel::survivingNeighbour(const Project& before, const Project& now, const std::string& sectionID)
{
    auto survives = [&](const std::string& id) { return findSection(now, id).has_value(); };
    const auto siblings = siblingsOf(before, sectionID);
    if (const auto index = siblingIndex(before, sectionID)) {
        const auto at = static_cast<std::size_t>(*index);
        // Nearest first: from index 2 it tries 1, then 0. Testing before the decrement keeps the
        // unsigned index from wrapping when the section stood first.
        for (std::size_t n = at; n-- > 0;) {
            if (survives(siblings[n].id))
                return SidebarItem::section(siblings[n].id);
        }
        for (std::size_t n = at + 1; n < siblings.size(); ++n) {
            if (survives(siblings[n].id))
                return SidebarItem::section(siblings[n].id);
        }
    }
    // Climbs the old tree, since an ancestor that was removed too has no parent in the new one.
    for (auto ancestor = parentID(before, sectionID); ancestor; ancestor = parentID(before, *ancestor)) {
        if (survives(*ancestor))
            return SidebarItem::section(*ancestor);
    }
    return SidebarItem::overview();
}

void AppModel::followStore(const StoreChange& change)
{
    if (change.property != StoreChange::Property::projects || !projectID_ || change.projectID != projectID_)
        return;
    // The selection stands, and the project kept still tells where its neighbours are.
    if (change.scope.keepsObjects())
        return;
    auto now = queries().findProject(projectID_);
    if (!now) {
        shownProject_.reset();
        return;
    }
    // Needs the old copy, so shownProject_ is replaced only after the selection has settled. A
    // vanished entry has no neighbour search and gives way to the overview.
    if (selection_ && shownProject_) {
        if (selection_->isSection() && !findSection(*now, selection_->id))
            setSelection(survivingNeighbour(*shownProject_, *now, selection_->id));
        else if (selection_->kind == SidebarItem::Kind::entry && !findEntry(*now, selection_->id))
            setSelection(SidebarItem::overview());
    }
    shownProject_ = std::make_unique<Project>(std::move(*now));
}

} // namespace vellory::app
