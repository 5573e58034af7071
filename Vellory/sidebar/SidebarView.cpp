/*
 * Keeps the list in step with the store and the selection, and turns keys, menus and drops into
 * changes of the model. Store notices are only noted down as they arrive; a later pass either
 * corrects single counts and titles or, when that is not enough, builds every row again from the
 * project. Changes asked for by menus and drops are queued rather than run inside the event that
 * brought them. The collapsed set is read at each full build, so code that alters it must call
 * rebuildNow afterwards.
 */
#include "sidebar/SidebarView.h"

#include "core/Alert.h"
#include "core/AppModel.h"
#include "core/DragInProgress.h"
#include "core/EntryDeleteConfirmation.h"
#include "model/tree/ProjectTree.h"
#include "sidebar/OutlineRowActions.h"
#include "sidebar/OutlineView.h"
#include "sidebar/ProjectSwitcher.h"
#include "sidebar/SidebarAddBar.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "store/SectionOperations.h"
#include "store/StoreChange.h"
#include "widgets/CoalescedCall.h"
#include "widgets/Palette.h"
#include "widgets/QtText.h"

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vellory::app {

SidebarView::SidebarView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , rows_(new SidebarModel(this))
    , switcher_(new ProjectSwitcher(model, this))
    , outline_(new OutlineView(*this, *rows_, this))
    , addBar_(new SidebarAddBar(model, this))
    , rebuild_(*this, [this] { takeNotices(); })
{
    rowActions_ = new OutlineRowActions(
        model, *this, [this](const std::string& id) { expand(id); },
        [this](std::function<void()> change) { queue(std::move(change)); }, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(switcher_);
    layout->addWidget(outline_, 1);
    layout->addWidget(addBar_);

    connect(&model_, &AppModel::projectIDChanged, this, [this] {
        refreshBars_ = true;
        rebuildAll_ = true;
        rebuild_.schedule();
    });
    connect(&model_, &AppModel::selectionChanged, this, &SidebarView::selectionChanged);
    storeSubscription_
        = model_.store().subscribe([this](const StoreChange& change) { storeChanged(change); });
    // The first fill does not wait for the event loop, so the view has its rows as soon as it is
    // constructed.
    rebuildNow();
    rows_->setSelected(model_.selection());
}

SidebarView::~SidebarView() = default;

void SidebarView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shownBefore_)
        return;
    // Focus is taken on the first showing only; hiding and showing the pane later leaves it where
    // it is.
    shownBefore_ = true;
    outline_->setFocus();
}

void SidebarView::storeChanged(const StoreChange& change)
{
    // Another project's change shows nowhere here, unless it is the list of projects itself.
    if (change.property != StoreChange::Property::projects
        || (change.projectID && change.projectID != model_.projectID() && change.scope.sectionID))
        return;
    const auto& scope = change.scope;
    // False for a change that names no project while one is open, and for one in another project.
    const bool open = change.projectID == model_.projectID();
    // Tested before typedField, so typing inside a block counts as a change of that block. Keyed
    // by block, many edits between two passes cost one update, with the section named last.
    if (scope.sectionID && scope.blockID && open) {
        // A block changes no row but the review counts of its section and the sections above.
        changedBlocks_.insert_or_assign(*scope.blockID, *scope.sectionID);
    } else if (scope.typedField && !scope.blockID) {
        // Typing changes that one text: a row's title, the switcher's, or nothing shown here.
        using Name = TypedField::Name;
        if (*scope.typedField == Name::projectTitle)
            typedProjectTitle_ = true;
        else if (*scope.typedField == Name::sectionTitle && scope.sectionID && open)
            typedTitles_.emplace(SidebarItem::Kind::section, *scope.sectionID);
        else if (*scope.typedField == Name::entryName && scope.entryID && open)
            typedTitles_.emplace(SidebarItem::Kind::entry, *scope.entryID);
        else
            return;
    } else {
        rebuildAll_ = true;
        // Or-ed with its old value, so that a block's notice cannot cancel a refresh an earlier
        // notice asked for before the pass has run.
        refreshBars_ = refreshBars_ || !scope.blockID;
    }
    // Typing in a field not shown here has already returned, so it causes no pass at all.
    rebuild_.schedule();
}

bool SidebarView::followBlocks()
{
    // The set is emptied before the work. Returning false halfway loses nothing, because the
    // caller then counts the whole project again.
    const auto blocks = std::exchange(changedBlocks_, {});
    const auto& projectID = model_.projectID();
    if (!projectID)
        return false;
    for (const auto& [blockID, sectionID] : blocks) {
        const auto* block = model_.queries().block(*projectID, blockID);
        // The block may have gone between its notice and this pass; its share of the counts can
        // then not be corrected alone.
        if (!block)
            return false;
        // counts_ takes the block in first, so ofSection already gives the new figure for each
        // section returned.
        for (const auto& section : counts_.update(sectionID, *block))
            rows_->setCount(SidebarItem::section(section), counts_.ofSection(section));
    }
    return true;
}

bool SidebarView::followTyping()
{
    const auto typed = std::exchange(typedTitles_, {});
    // Handled ahead of the early return below, since a typed project title puts nothing in
    // typedTitles_.
    if (std::exchange(typedProjectTitle_, false))
        switcher_->refresh();
    const auto& projectID = model_.projectID();
    if (typed.empty())
        return true;
    if (!projectID)
        return false;
    for (const auto& [kind, id] : typed) {
        if (kind == SidebarItem::Kind::section) {
            const auto* section = model_.queries().section(*projectID, id);
            if (!section)
                return false;
            // The title is read now rather than carried by the notice, so a burst of keystrokes
            // ends in one update with the latest text.
            rows_->setTitle(SidebarItem::section(id), section->displayTitle());
        } else {
            const auto* entry = model_.queries().entry(*projectID, id);
            if (!entry)
                return false;
            rows_->setTitle(SidebarItem::entry(id), entry->displayName());
        }
    }
    return true;
}

void SidebarView::takeNotices()
{
    // The order matters: a full rebuild already due skips both shortcuts, and a failed
    // followBlocks skips followTyping, whose noted titles rebuildNow then clears.
    if (rebuildAll_ || !followBlocks() || !followTyping()) {
        rebuildNow();
        return;
    }
    rebuild_.cancel();
    ++rebuildCount_;
}

void SidebarView::rebuildNow()
{
    rebuild_.cancel();
    ++rebuildCount_;
    ++fullRebuildCount_;
    // Everything noted so far is dropped, because the rows below are built from the project as it
    // stands now.
    rebuildAll_ = false;
    changedBlocks_.clear();
    typedTitles_.clear();
    typedProjectTitle_ = false;
    const auto project = model_.store().findProject(model_.projectID());
    counts_ = project ? ReviewCounts::of(*project) : ReviewCounts {};
    auto rows = project ? SidebarRows::build(*project, collapsed_, counts_) : std::vector<SidebarRow> {};
    // Read before setRows, since a reset may move the list. Rows changed in place leave the scroll
    // position alone, so it is put back after a reset only.
    const int scrolled = outline_->verticalScrollBar()->value();
    if (rows_->setRows(std::move(rows)))
        outline_->verticalScrollBar()->setValue(scrolled);
    // Folding a section does not set this flag, so it leaves the switcher and add bar alone unless
    // a notice had already asked for them.
    if (std::exchange(refreshBars_, false)) {
        switcher_->refresh();
        addBar_->refresh();
    }
}

void SidebarView::selectionChanged()
{
    const auto& selection = model_.selection();
    rows_->setSelected(selection);
    if (!selection)
        return;
    // A selected item that no row shows, such as a section under a collapsed one, gives -1; the
    // current item and scroll position then stay as they were.
    if (const int row = rows_->rowOf(*selection); row >= 0) {
        // The current item, for accessibility clients; the delegate draws the selection.
        outline_->setCurrentIndex(rows_->index(row));
        outline_->scrollTo(rows_->index(row), QAbstractItemView::EnsureVisible);
    }
}

void SidebarView::select(const SidebarItem& item)
{
    // The rows are not touched here; they follow through the model's selectionChanged signal.
    model_.setSelection(item);
    outline_->setFocus();
}

void SidebarView::expand(const std::string& sectionID)
{
    // The erased count tells whether the section was collapsed; one already open costs no rebuild.
    if (collapsed_.erase(sectionID) > 0)
        rebuildNow();
}

void SidebarView::toggle(const std::string& sectionID)
{
    // Erasing doubles as the test: zero means the section was open and is now to be collapsed.
    if (collapsed_.erase(sectionID) == 0) {
        collapsed_.insert(sectionID);
        const auto& selection = model_.selection();
        const auto project = model_.store().findProject(model_.projectID());
        // The selection moves up before the rows are rebuilt. With a scene selected inside a
        // chapter, collapsing the chapter selects the chapter.
        if (selection && selection->isSection() && project) {
            if (const auto toggled = findSection(*project, sectionID);
                toggled && containsSection(*toggled, selection->id))
                model_.setSelection(SidebarItem::section(sectionID));
        }
    }
    rebuildNow();
}

void SidebarView::moveSelection(Move move)
{
    if (!model_.store().findProject(model_.projectID()))
        return;
    const auto& selection = model_.selection();
    const auto& rows = rows_->rows();
    if (move == Move::up || move == Move::down) {
        const auto order = SidebarRows::navigationOrder(rows);
        const auto found = selection ? std::find(order.begin(), order.end(), *selection) : order.end();
        // With no selection, or one that no row shows, either key starts at the top. order.front()
        // relies on rows built for an open project, which begin with the Overview.
        if (found == order.end()) {
            select(order.front());
        } else if (move == Move::up && found != order.begin()) {
            select(*(found - 1));
        } else if (move == Move::down && found + 1 != order.end()) {
            select(*(found + 1));
        }
        return;
    }
    if (!selection || !selection->isSection())
        return;
    if (move == Move::right) {
        expand(selection->id);
        return;
    }
    const int index = rows_->rowOf(*selection);
    if (index < 0)
        return;
    const auto& row = rows_->row(index);
    // Left closes an open section first; pressed again, it goes to the parent. A section without
    // children has no value here and goes to its parent at once, while a closed one at the top
    // level stays put.
    if (row.isExpanded.value_or(false)) {
        // row refers into the list that rebuildNow replaces, so it must not be read after that
        // call.
        collapsed_.insert(row.sectionID());
        rebuildNow();
    } else if (row.parentID) {
        select(SidebarItem::section(*row.parentID));
    }
}

QMenu* SidebarView::makeRowMenu(int index, QWidget* parent)
{
    const auto project = model_.store().findProject(model_.projectID());
    if (!project || index < 0 || index >= rows_->rowCount())
        return nullptr;
    const auto& row = rows_->row(index);
    if (row.isSection()) {
        // Looked up in the project again, because the rows can lag behind the store until the next
        // pass.
        if (const auto section = findSection(*project, row.sectionID()))
            return rowActions_->makeMenu(*project, *section, parent);
        return nullptr;
    }
    if (row.kind != SidebarRow::Kind::entry)
        return nullptr;
    auto* menu = new QMenu(parent);
    const auto label = qtText(vellory::label(*row.entryKind));
    // The id is captured by value: the row may be rebuilt while the menu is open.
    connect(menu->addAction(QStringLiteral("Delete %1\u2026").arg(label)), &QAction::triggered, this,
        [this, id = row.item->id] { queue([this, id] { confirmEntryDelete(id); }); });
    return menu;
}

void SidebarView::showRowMenu(int row, QPoint globalPosition)
{
    if (auto* menu = makeRowMenu(row, this)) {
        // popup returns at once, so the menu has to delete itself; otherwise each one would stay a
        // child of the view.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(globalPosition);
    }
}

QMessageBox* SidebarView::confirmEntryDelete(const std::string& entryID)
{
    const auto project = model_.store().findProject(model_.projectID());
    const auto entry = project ? findEntry(*project, entryID) : std::nullopt;
    if (!entry)
        return nullptr;
    return confirmEntryDeletion(*this, *entry, [this, entryID] { model_.deleteEntry(entryID); });
}

void SidebarView::queue(std::function<void()> change)
{
    // The view is the context object, so Qt drops the call if the view is destroyed before its
    // turn comes.
    QMetaObject::invokeMethod(
        this, [this, change = std::move(change)] { model_.perform(change); }, Qt::QueuedConnection);
}

void SidebarView::queueAfterDrag(std::function<void()> change)
{
    // The wait can outlast the view, hence the QPointer; the change itself still goes through
    // queue, one more turn later.
    changeAfterDrag([sidebar = QPointer<SidebarView>(this), change = std::move(change)] {
        if (sidebar)
            sidebar->queue(change);
        return true;
    });
}

void SidebarView::dropSection(
    const std::string& targetID, SidebarModel::Zone zone, const std::string& droppedID)
{
    queueAfterDrag([this, targetID, zone, droppedID] {
        if (droppedID == targetID)
            return;
        // The project is fetched when the change runs, not at the drop, so parent and index match
        // the tree of that moment.
        const auto project = model_.store().findProject(model_.projectID());
        if (!project)
            return;
        if (zone == SidebarModel::Zone::into) {
            // Opened before the move, so that the dropped section lands where it can be seen.
            expand(targetID);
            model_.store().sections().move(droppedID, targetID, std::nullopt);
            return;
        }
        // Dropping before a row makes the section a sibling of the target, at the target's own
        // place under the same parent.
        model_.store().sections().move(
            droppedID, parentID(*project, targetID), siblingIndex(*project, targetID));
    });
}

void SidebarView::dropBlock(const std::string& targetID, const std::string& blockID)
{
    queueAfterDrag(
        [this, targetID, blockID] { model_.store().blocks().move(blockID, targetID, std::nullopt); });
}

void SidebarView::dropOnManuscript(const std::string& droppedID)
{
    queueAfterDrag(
        [this, droppedID] { model_.store().sections().move(droppedID, std::nullopt, std::nullopt); });
}

} // namespace vellory::app
