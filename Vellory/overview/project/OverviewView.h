#pragma once

#include "model/records/Project.h"
#include "platform/Subscription.h"
#include "store/StoreChange.h"
#include "widgets/CoalescedQueueCall.h"

#include <QWidget>

#include <cstdint>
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
// the style guide, the art direction, the details, the progress and book panels, and a card for every
// section. Every edit goes to the store; the store's notices update the page in place, so a field being typed
// in keeps its focus and caret. The notices of one turn of the event loop are taken in together on the next,
// each part shown again only for a change that reaches it: a block's change the counts, the progress and its
// section's card; a section's the book panel too; the project's everything. Typing reaches only where the
// typed text shows: a section's title or synopsis its card, an entry's name the cards that name it, a field
// of the project that field (and the word target the facts and the progress too), with the counts as they
// were.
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

    // How many times the counts were taken afresh from every block: for the tests.
    int recounts() const { return recounts_; }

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

    // What the facts line counts over every block.
    struct Counts {
        std::int64_t words = 0;
        std::int64_t openComments = 0;
        std::int64_t pendingSuggestions = 0;
    };
    static Counts countsOf(const Project& project);
    static QStringList facts(const Project& project, const Counts& counts);

    void storeChanged(const StoreChange& change);
    void showChanges();
    // The typed texts where they show.
    void showTyping(const Project& project, const std::set<TypedField::Name>& typed,
        const std::set<std::string>& sections);

    AppModel& model_;
    std::string projectID_;
    // As last counted: typing leaves them as they are.
    Counts counts_;
    Page* page_;
    BoxEditor* synopsis_;
    BoxEditor* styleGuide_;
    ArtDirectionBox* artDirection_;
    ProjectDetails* details_;
    ProgressPanel* progress_;
    BookPanel* book_;
    SectionGrid* grid_;
    Reach reach_ = Reach::nothing;
    int recounts_ = 0;
    // The sections whose cards the changes of the turn reach.
    std::set<std::string> changedSections_;
    // The fields typed in the turn, and the sections they belong to.
    std::set<TypedField::Name> typedFields_;
    std::set<std::string> typedSections_;
    // The pass that shows the changes of a turn, on the main queue's next turn.
    CoalescedQueueCall show_;
    Subscription storeSubscription_;
};

} // namespace vellory::app
