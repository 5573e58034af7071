/*
 * Turns three streams of news (store notices, changed settings, assistant properties) into updates
 * of one section's page. A store notice passes tests from cheap to dear: typing in a block binds
 * one row, typing in the header needs nothing more, and what remains looks the project up, then
 * binds one row or matches the whole list. The column works on the rows, while the page handles
 * layout and a missing section. The constructor takes the first steps itself, so it calls into a
 * page whose items must already exist.
 */
#include "editor/page/SectionFollower.h"

#include "assistant/AssistantService.h"
#include "core/AppModel.h"
#include "core/EditorSettings.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/page/BlockColumn.h"
#include "editor/page/EndZone.h"
#include "editor/page/SectionPage.h"
#include "editor/page/StartWritingField.h"
#include "platform/UserDefaults.h"
#include "sections/SectionGrid.h"
#include "store/LibraryNotices.h"
#include "store/LibraryQueries.h"

namespace vellory::app {

SectionFollower::SectionFollower(SectionPage& page, BlockColumn& column)
    : page_(page)
    , column_(column)
    , controller_(page.controller())
    , undoCaret_(controller_, column)
{
    auto& model = controller_.model();
    // Subscribed before the first read below, so a change made after that read brings a notice.
    storeSubscription_
        = model.notices().subscribe([this](const StoreChange& change) { storeChanged(change); });
    defaultsSubscription_
        = model.defaults().subscribe([this](const std::string& key) { settingChanged(key); });
    assistantSubscription_ = model.assistant().subscribe([this](AssistantService::Property property) {
        column_.refreshPictureButtons();
        if (property == AssistantService::Property::running)
            column_.refreshWork();
    });

    auto project = model.queries().findProject(model.projectID());
    column_.setNameSource(project);
    if (!project) {
        page_.showSection(nullptr);
        return;
    }
    page_.grid()->showSubsectionsOf(controller_.sectionID(), *project);
    // The project can be there without the section: the pointer is then null, the page shows its
    // not-found view and reconcile matches an empty list.
    const auto* section = model.queries().section(*model.projectID(), controller_.sectionID());
    page_.showSection(section);
    reconcile(section);
}

void SectionFollower::storeChanged(const StoreChange& change)
{
    auto& model = controller_.model();
    if (change.property != StoreChange::Property::projects || !change.projectID
        || change.projectID != model.projectID())
        return;
    // Comes before any row is bound or matched, and for typing notices too, which return just
    // below.
    undoCaret_.noticeComing();
    if (followTyping(change) || followsHeaderTyping(change.scope))
        return;
    auto project = model.queries().findProject(model.projectID());
    column_.setNameSource(project);
    if (!project) {
        // The rows go before the view changes, so none stays bound to a block of a project that is
        // gone.
        page_.matchRows({});
        page_.showSection(nullptr);
        return;
    }
    const auto& scope = change.scope;
    // The pictures switch lives in the project's art direction: a change of the whole project.
    if (!scope.sectionID)
        column_.refreshPictureButtons();
    // Skipped only when the notice names a block of this section. A block changed in another
    // section does come in here, since that section may have a card in the grid.
    if (!(scope.blockID && scope.sectionID == controller_.sectionID())) {
        const auto* shown = model.queries().section(*change.projectID, controller_.sectionID());
        const bool reshaped = page_.showSection(shown);
        if (shown) {
            page_.grid()->update(*project, scope.sectionID);
            if (!scope.sectionID)
                page_.endZone()->refresh();
        }
        // A notice about another section returns before the rows are matched, so a page whose
        // shape changed is laid out here.
        if (reshaped)
            page_.layoutRows();
    }
    const auto* section = model.queries().section(*change.projectID, controller_.sectionID());
    column_.followNames(section ? section->dismissedEntryIDs : std::vector<std::string> {});
    if (scope.sectionID && scope.sectionID != controller_.sectionID())
        return;
    // A notice that names this section without a block, or no section at all, compares the whole
    // list.
    if (scope.sectionID && scope.blockID)
        rebind(section, *scope.blockID);
    else
        reconcile(section);
}

bool SectionFollower::followsHeaderTyping(const ChangeScope& scope) const
{
    // The header follows its own title and synopsis as they are typed; nothing else on the page
    // shows them.
    return (scope.typedField == TypedField::Name::sectionTitle
               || scope.typedField == TypedField::Name::sectionSynopsis)
        && scope.sectionID == controller_.sectionID();
}

bool SectionFollower::followTyping(const StoreChange& change)
{
    // False sends the notice on to the full path. That includes a block whose kind no longer fits
    // its row, because such a row has to be replaced, not bound again.
    const auto& scope = change.scope;
    if (scope.typedField != TypedField::Name::blockText || scope.sectionID != controller_.sectionID()
        || !scope.blockID)
        return false;
    const auto* block
        = controller_.model().queries().sectionBlock(*change.projectID, *scope.sectionID, *scope.blockID);
    const auto index = column_.indexOf(*scope.blockID);
    if (!block || !index || block->kind != column_.block(*index).kind)
        return false;
    if (column_.rebind(*index, *block))
        page_.layoutRows();
    return true;
}

void SectionFollower::rebind(const Section* section, const std::string& blockID)
{
    // The block must sit at the same index in both lists, and the lists must be equally long. With
    // rows a, b and blocks a, b, c, a notice for a finds a at 0 in both, but 2 against 3 sends it
    // to reconcile, which brings in c.
    const auto index = column_.indexOf(blockID);
    if (!index || !section || *index >= section->blocks.size() || section->blocks[*index].id != blockID
        || section->blocks.size() != column_.size()
        || section->blocks[*index].kind != column_.block(*index).kind) {
        // Not the same list any more: match the rows to the blocks.
        reconcile(section);
        return;
    }
    if (column_.rebind(*index, section->blocks[*index]))
        page_.layoutRows();
}

void SectionFollower::reconcile(const Section* section)
{
    if (section)
        column_.followNames(section->dismissedEntryIDs);
    // A null section becomes an empty list, which lets go of the rows.
    page_.matchRows(section ? section->blocks : CowList<Block> {});
}

void SectionFollower::settingChanged(const std::string& key)
{
    const auto& defaults = controller_.model().defaults();
    // A new font changes the heights of the rows as well as their look, so the layout follows the
    // restyling. A new text width needs the layout alone, as the page reads that setting each
    // time, and highlighting changes only tints.
    if (key == EditorSettings::fontKey || key == EditorSettings::fontSizeKey) {
        page_.startWritingField()->applyStyle(defaults);
        column_.restyle();
        page_.layoutRows();
    } else if (key == EditorSettings::textWidthKey) {
        page_.layoutRows();
    } else if (key == EditorSettings::highlightNamesKey) {
        column_.retintAll();
    }
}

} // namespace vellory::app
