#pragma once

#include "platform/Subscription.h"
#include "sidebar/SidebarModel.h"
#include "widgets/CoalescedCall.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <string>

class QMenu;
class QMessageBox;

namespace vellory {
struct StoreChange;
}

namespace vellory::app {

class AppModel;
class OutlineRowActions;
class OutlineView;
class ProjectSwitcher;
class SidebarAddBar;

// The left-hand pane: the project switcher, the list of the open project (the Overview, the
// manuscript outline with disclosure, status and review counts, the story bible by kind) and the
// add bar. Choosing a row sets AppModel.selection.
//
// The list follows the store's notices, coalesced into one pass of the event loop (MCP clients may
// change the store many times a second): changes of blocks correct the review counts of their
// sections and the sections above, typing renames the one row whose title was typed (the project's
// title goes to the switcher, other fields show nowhere here), any other change builds the rows
// again. The selection, the
// scroll position and the collapsed sections survive a rebuild. Collapsed sections are the view's own and
// never saved.
class SidebarView : public QWidget {
    Q_OBJECT

public:
    enum class Move { up, down, left, right };

    explicit SidebarView(AppModel& model, QWidget* parent = nullptr);
    ~SidebarView() override;

    ProjectSwitcher* switcher() const { return switcher_; }
    OutlineView* outline() const { return outline_; }
    SidebarAddBar* addBar() const { return addBar_; }
    SidebarModel& rows() const { return *rows_; }
    OutlineRowActions& rowActions() const { return *rowActions_; }
    const std::set<std::string>& collapsed() const { return collapsed_; }
    // The passes that took notices in, and of those the ones that built every row again.
    int rebuildCount() const { return rebuildCount_; }
    int fullRebuildCount() const { return fullRebuildCount_; }

    // Collapses the section, or expands it when collapsed. Collapsing an ancestor of the selected
    // section selects that ancestor, so the selection never hides.
    void toggle(const std::string& sectionID);
    void expand(const std::string& sectionID);
    void select(const SidebarItem& item);
    // The arrow keys, while a project is open.
    void moveSelection(Move move);

    // The row's context menu (a section's actions, an entry's delete), built from the project now.
    QMenu* makeRowMenu(int row, QWidget* parent);
    void showRowMenu(int row, QPoint globalPosition);
    QMessageBox* confirmEntryDelete(const std::string& entryID);

    // Drops, run with the identifiers they were given on a turn of the event loop after the drag
    // that brought them has returned (one of the outline's rows, or a block from the page).
    void dropSection(const std::string& targetID, SidebarModel::Zone zone, const std::string& droppedID);
    void dropBlock(const std::string& targetID, const std::string& blockID);
    void dropOnManuscript(const std::string& droppedID);

    // What a pending rebuild would do, now.
    void rebuildNow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void storeChanged(const StoreChange& change);
    // The pass that takes the notices in: the changed blocks' counts alone when it can.
    void takeNotices();
    // Takes the changed blocks into the review counts; false when every row is to be built again.
    bool followBlocks();
    // Takes the typed titles into their rows; false when every row is to be built again.
    bool followTyping();
    void selectionChanged();
    // Runs the change on the next turn of the event loop, its failure in AppModel.actionError.
    void queue(std::function<void()> change);
    // The same once no drag of this application runs any more.
    void queueAfterDrag(std::function<void()> change);

    AppModel& model_;
    SidebarModel* rows_;
    ProjectSwitcher* switcher_;
    OutlineView* outline_;
    SidebarAddBar* addBar_;
    OutlineRowActions* rowActions_;
    std::set<std::string> collapsed_;
    CoalescedCall rebuild_;
    int rebuildCount_ = 0;
    int fullRebuildCount_ = 0;
    ReviewCounts counts_;
    // What the notices since the last pass changed: these blocks (with their sections) alone,
    // unless every row is to be built again.
    std::map<std::string, std::string> changedBlocks_;
    // The rows whose titles were typed since the last pass.
    std::set<std::pair<SidebarItem::Kind, std::string>> typedTitles_;
    bool rebuildAll_ = true;
    // Whether the project switcher and the add bar are to be filled again with the rows: not for
    // edits of blocks, which change neither.
    bool refreshBars_ = true;
    // The project's title was typed: the switcher shows it.
    bool typedProjectTitle_ = false;
    bool shownBefore_ = false;
    Subscription storeSubscription_;
};

} // namespace vellory::app
