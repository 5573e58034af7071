#pragma once

#include "model/records/Project.h"
#include "platform/Subscription.h"
#include "store/StoreChange.h"
#include "widgets/CoalescedQueueCall.h"

#include <QWidget>

#include <optional>
#include <set>
#include <string>

namespace vellory::app {

class AppModel;
class ArtDirectionBox;
class BoxEditor;
class BookPanel;
class Page;
class ProgressPanel;
class ProjectDetails;
class SectionGrid;

// The project's overview page in the detail pane: the facts line and the title, the synopsis and
// the style guide, the art direction, the details, the progress and book panels, and a card for every section. Every
// edit goes to the store; the store's notices update the page in place, so a field being typed in
// keeps its focus and caret. The notices of one turn of the event loop are taken in together on
// the next, each part shown again only for a change that reaches it: a block's change the counts,
// the progress and its section's card; a section's the book panel too; the project's everything.
class OverviewView : public QWidget {
    Q_OBJECT

public:
    OverviewView(AppModel& model, const Project& project, QWidget* parent = nullptr);

    const std::string& projectID() const { return projectID_; }

    // "NOVEL  ·  …" before capitals: the kind, the words (against the target), the open comments
    // and the pending suggestions.
    static QStringList facts(const Project& project);
    // "What the book is about, in a paragraph."
    static QString synopsisPrompt(ProjectKind kind);

    Page* page() const { return page_; }
    BoxEditor* synopsisEditor() const { return synopsis_; }
    BoxEditor* styleGuideEditor() const { return styleGuide_; }
    ArtDirectionBox* artDirection() const { return artDirection_; }
    ProjectDetails* details() const { return details_; }
    ProgressPanel* progressPanel() const { return progress_; }
    BookPanel* bookPanel() const { return book_; }
    SectionGrid* grid() const { return grid_; }

private:
    // How far the changes of a turn reach, the least first.
    enum class Reach { nothing, block, section, project };

    void storeChanged(const StoreChange& change);
    void showChanges();

    AppModel& model_;
    std::string projectID_;
    Page* page_;
    BoxEditor* synopsis_;
    BoxEditor* styleGuide_;
    ArtDirectionBox* artDirection_;
    ProjectDetails* details_;
    ProgressPanel* progress_;
    BookPanel* book_;
    SectionGrid* grid_;
    Reach reach_ = Reach::nothing;
    // The sections whose cards the changes of the turn reach.
    std::set<std::string> changedSections_;
    // The pass that shows the changes of a turn, on the main queue's next turn.
    CoalescedQueueCall show_;
    Subscription storeSubscription_;
};

} // namespace vellory::app
