#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/Project.h"
#include "platform/Subscription.h"
#include "platform/tasks/MainQueue.h"
#include "store/TypedField.h"
#include "widgets/CoalescedQueueCall.h"

#include <QStringList>
#include <QWidget>

#include <set>
#include <utility>

class QMessageBox;
class QToolButton;
class QVBoxLayout;

namespace vellory::app {

class AppModel;
class BoxEditor;
class EntryAliasesBox;
class EntryAppearances;
class EntryAttributesBox;
class EntryBeatsBox;
class EntryKindMenu;
class EntryImagesBox;
class EntryRelationsBox;
class Page;
class PillButton;

// A story-bible entry's page in the detail pane: its name as the title, the facts line (kind,
// sections, beats of a plotline), and the boxes in order: other names, summary, attributes,
// relationships, plot beats (for a plotline or an entry with beats), images, notes, "Appears in"
// and the row of the kind menu and "Delete Entry". It follows the store's notices in place, those
// of one turn of the event loop together on the next, each box shown again only for a change that
// reaches it: a block's change the sections naming the entry, a section's the facts, the beats and
// "Appears in" too, typing the one text typed (an entry's name searches the manuscript for the
// sections naming it once the typing pauses), any other change everything.
class EntryView : public QWidget {
    Q_OBJECT

public:
    EntryView(AppModel& model, const Project& project, const CodexEntry& entry, QWidget* parent = nullptr);
    ~EntryView() override;

    const std::string& entryID() const { return entryID_; }

    // "Character", "In 1 section", and for a plotline "3 beats".
    static QStringList facts(const Project& project, const CodexEntry& entry);

    // Writes what the page holds back until the author is done (the other names): the detail
    // pane calls it before the page goes, the application before its last save.
    void commitPendingEdits();

    // Opens the delete confirmation.
    QMessageBox* confirmDelete();

    // How many times every box was shown again: for the tests.
    int fullRefreshes() const { return fullRefreshes_; }

    Page* page() const { return page_; }
    EntryAliasesBox* aliasesBox() const { return aliases_; }
    BoxEditor* summaryEditor() const { return summary_; }
    BoxEditor* notesEditor() const { return notes_; }
    EntryAttributesBox* attributesBox() const { return attributes_; }
    EntryRelationsBox* relationsBox() const { return relations_; }
    EntryBeatsBox* beatsBox() const { return beats_; }
    EntryAppearances* appearances() const { return appearances_; }
    QToolButton* kindButton() const { return kind_; }
    EntryKindMenu* kindMenu() const { return kindMenu_; }
    EntryImagesBox* imagesBox() const { return images_; }
    PillButton* deleteButton() const { return delete_; }

private:
    // How far the changes of a turn reach, the least first.
    enum class Reach { nothing, block, section, project };

    // A typed field, and whether it is one of this entry's.
    using Typed = std::pair<TypedField::Name, bool>;

    void refresh(const Project& project, const CodexEntry& entry);
    void showChanges();
    void showTyping(const Project& project, const CodexEntry& entry, const std::set<Typed>& typed);
    // "Appears in" once the author pauses: a name being typed would search the manuscript at every key.
    void showMentionsAfterPause();

    AppModel& model_;
    std::string projectID_;
    std::string entryID_;
    CodexEntry entry_;
    Page* page_;
    EntryAliasesBox* aliases_;
    BoxEditor* summary_;
    EntryAttributesBox* attributes_;
    EntryRelationsBox* relations_;
    EntryBeatsBox* beats_;
    EntryImagesBox* images_;
    BoxEditor* notes_;
    EntryAppearances* appearances_;
    QToolButton* kind_;
    EntryKindMenu* kindMenu_;
    PillButton* delete_;
    Reach reach_ = Reach::nothing;
    int fullRefreshes_ = 0;
    std::set<Typed> typed_;
    DelayedTask pendingMentions_;
    // The pass that shows the changes of a turn, on the main queue's next turn.
    CoalescedQueueCall show_;
    Subscription storeSubscription_;
};

} // namespace vellory::app
