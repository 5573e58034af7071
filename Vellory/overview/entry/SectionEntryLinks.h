#pragma once

#include "model/records/Project.h"
#include "model/search/EntryMention.h"
#include "overview/entry/MentionCache.h"
#include "platform/Subscription.h"
#include "platform/tasks/MainQueue.h"
#include "widgets/MenuTextButton.h"

#include <QWidget>

#include <chrono>
#include <string>
#include <vector>

class QMenu;
class QToolButton;

namespace vellory::app {

class AppModel;
class Chip;
class FlowLayout;

// The story-bible strip of a section's header, in one wrapping row: a chip for every entry linked
// to the section (open it, unlink it), the "+ Link" menu of the other entries by kind with
// "New Entry Here", and a dashed chip for every entry the section's text names that is neither
// linked nor turned down (link it, dismiss it). It follows the store's notices itself. While the
// author types in the section the suggestions wait for a pause before the text is searched again;
// any other change shows at once.
class SectionEntryLinks : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds typingPause {250};

    SectionEntryLinks(AppModel& model, const Project& project, const Section& section, QWidget* parent = nullptr);
    ~SectionEntryLinks() override;

    // In place; a change of the section's own text alone searches it again once typing pauses.
    void show(const Project& project, const Section& section);
    // Searches the section's text as it is now; what the pause after typing runs.
    void searchNow();

    // "+ Link" once anything is linked, else "+ Link" and the first three kinds the project
    // prefers ("+ Link characters, plotlines, locations" for a novel).
    static QString linkTitle(ProjectKind kind, bool anyLinked);
    // "Named 1 time here. Click to link."
    static QString suggestionHelp(std::int64_t count);

    // The suggestions shown, in story-bible order.
    const std::vector<EntryMention>& suggestions() const { return suggestions_; }
    std::vector<Chip*> linkedChips() const;
    std::vector<Chip*> suggestionChips() const;
    QToolButton* linkButton() const { return linkButton_; }
    // The link menu, filled as it is about to show.
    QMenu* linkMenu() const;
    // Whether a search of the section waits for the author to pause.
    bool searchPending() const { return pendingSearch_.isScheduled(); }
    const MentionCache& cache() const { return cache_; }

private:
    // Reads the section from the store and searches it.
    void searchCurrent();
    void render();
    Chip* makeLinkedChip(const CodexEntry& entry);
    Chip* makeSuggestionChip(const CodexEntry& entry, const EntryMention& mention);
    void fillLinkMenu(QMenu& menu);
    void setLinked(const std::string& entryID, bool linked);
    void dismiss(const std::string& entryID);

    AppModel& model_;
    Project project_;
    Section section_;
    MentionCache cache_;
    // Every entry named in the section's text as last searched.
    std::vector<EntryMention> mentions_;
    std::vector<EntryMention> suggestions_;
    // What the row shows, to leave it alone when nothing it shows changed.
    std::vector<std::string> shownLinks_;
    std::vector<std::string> shownSuggestions_;
    DelayedTask pendingSearch_;
    FlowLayout* flow_;
    MenuTextButton* linkButton_;
    Subscription storeSubscription_;
};

} // namespace vellory::app
