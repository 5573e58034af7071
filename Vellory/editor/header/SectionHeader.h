#pragma once

#include "editor/header/SectionFacts.h"
#include "editor/header/SectionMode.h"
#include "editor/header/SectionTally.h"
#include "model/records/PageSetup.h"
#include "model/records/SectionLayout.h"
#include "platform/Subscription.h"
#include "widgets/CoalescedCall.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class QAction;
class QPushButton;
class QVBoxLayout;

namespace vellory {
struct Project;
struct Section;
struct StoreChange;
} // namespace vellory

namespace vellory::app {

class AppModel;
class AssistantWorkingRow;
class BlockEditorController;
class CapsLabel;
class ControlRowLayout;
class EditableTitle;
class GrowingTextEdit;
class LayoutMenu;
class MenuLabel;
class SectionEntryLinks;
class SegmentedTabs;
class Swatch;
class WordTargetAlert;

// Everything on a section's page above its blocks: the row of small controls (kind, PDF layout,
// status, words and word target, what is left to review, the assistant's menu, the resolved
// comments switch (in edit mode only) and the Edit/Read switch), the title the author renames in
// place, the synopsis and story-bible links (in edit mode only), and the working row while the
// assistant works on the whole section. Its rows are inset as the page's text column is.
//
// It reads the section from the store by its identifier and follows the store's notices itself,
// at most once per turn of the event loop however many come, changing only what differs: a block's
// change costs that block's counts, typing in its title or synopsis that text, typing elsewhere
// nothing. When the
// section goes, it keeps what it shows and does nothing more. Title and synopsis go through the
// store's typing path; every other choice is one named store operation, whose failure goes to the
// model's actionError.
class SectionHeader : public QWidget {
    Q_OBJECT

public:
    static constexpr int leftInset = 60;
    static constexpr int rightInset = 40;
    static constexpr int titleSize = 32;
    static constexpr int textColumnWidth = 680;

    SectionHeader(
        AppModel& model, BlockEditorController& controller, std::string sectionID, QWidget* parent = nullptr);
    ~SectionHeader() override;

    // The page owns the mode; the Edit/Read switch shows it.
    void setMode(SectionMode mode);
    SectionMode mode() const { return mode_; }
    // The slot of the section's assistant menu, at the end of the controls; empty until filled.
    void setAssistantMenu(QWidget* menu);
    EditableTitle& title() const { return *title_; }

    // What the header shows now, as last read from the store.
    const std::optional<SectionFacts>& facts() const { return facts_; }
    // Reads the section again at once instead of on the next turn (the notices' way).
    void refreshNow();
    // How many times the section was read whole: for the tests.
    int sectionReads() const { return sectionReads_; }
    // "Set Word Target…" and "Change Word Target…": the alert, with the current target in its field.
    void editWordTarget();

    // The parts, for the tests and the screenshots.
    MenuLabel* kindMenu() const { return kindMenu_; }
    QAction* printTitleAction() const { return printTitle_; }
    MenuLabel* statusMenu() const { return statusMenu_; }
    Swatch* statusSwatch() const { return statusSwatch_; }
    QWidget* wordItem() const { return wordItem_; }
    MenuLabel* wordMenu() const { return wordMenu_; }
    Swatch* overTargetSwatch() const { return overTargetSwatch_; }
    CapsLabel* reviewLabel() const { return reviewLabel_; }
    QPushButton* resolvedButton() const { return resolvedButton_; }
    SegmentedTabs* modeTabs() const { return tabs_; }
    GrowingTextEdit* synopsis() const { return synopsis_; }
    LayoutMenu* layoutMenu() const { return layoutMenu_; }
    SectionEntryLinks* entryLinks() const { return links_; }
    AssistantWorkingRow* workingRow() const { return workingRow_; }
    // While open.
    WordTargetAlert* wordTargetAlert() const;

Q_SIGNALS:
    // The author flipped Edit/Read.
    void modeChosen(vellory::app::SectionMode mode);
    // Return in the title: the page puts the caret at the end of the first text block.
    void titleSubmitted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void storeChanged(const StoreChange& change);
    void refresh();
    // Takes the typed title and synopsis in; false when the section has to be read again.
    bool followTyping();
    // Takes the changed blocks into the counts; false when the section has to be read again.
    bool followBlocks(const std::set<std::string>& blockIDs);
    void show(const SectionFacts& facts);
    void showLayoutMenu(const Project& project, const Section& section);
    void arrangeControls();
    void showEntryLinks(const Project& project, const Section& section);
    void showResolvedSwitch();
    void showWork();
    void showMode();
    void followFocus();
    void typeTitle(const QString& text);
    void typeSynopsis(const QString& text);
    template<class Operation> void perform(Operation&& operation);

    AppModel& model_;
    BlockEditorController& controller_;
    // The page's owner may let the controller go first, when both go.
    QPointer<BlockEditorController> controllerAlive_;
    std::string sectionID_;
    SectionMode mode_ = SectionMode::edit;
    std::optional<SectionFacts> facts_;
    SectionTally tally_;
    // What the notices since the last refresh changed: only these blocks, unless the rest is to be
    // read again too.
    std::set<std::string> changedBlocks_;
    // The section's title or synopsis was typed.
    bool typedText_ = false;
    bool readAll_ = true;
    int sectionReads_ = 0;
    // What the layout menu was last given, to leave it alone while the author types.
    std::optional<std::tuple<SectionKind, std::optional<SectionLayout>, std::optional<PageSetup>>>
        layoutShown_;

    QVBoxLayout* rows_;
    ControlRowLayout* controls_;
    MenuLabel* kindMenu_;
    QAction* printTitle_ = nullptr;
    QWidget* statusItem_;
    Swatch* statusSwatch_;
    MenuLabel* statusMenu_;
    QWidget* wordItem_;
    Swatch* overTargetSwatch_;
    MenuLabel* wordMenu_;
    QAction* setTarget_ = nullptr;
    QAction* changeTarget_ = nullptr;
    QAction* removeTarget_ = nullptr;
    CapsLabel* reviewLabel_;
    QPointer<QWidget> assistantMenu_;
    QPushButton* resolvedButton_;
    SegmentedTabs* tabs_;
    EditableTitle* title_;
    QWidget* synopsisRow_;
    GrowingTextEdit* synopsis_;
    QWidget* linksRow_ = nullptr;
    LayoutMenu* layoutMenu_ = nullptr;
    bool shownLayout_ = false;
    // The controls in the flow, in order.
    std::vector<QWidget*> arranged_;
    SectionEntryLinks* links_ = nullptr;
    QWidget* workingBox_;
    AssistantWorkingRow* workingRow_;
    QPointer<WordTargetAlert> alert_;
    CoalescedCall pendingRefresh_;
    Subscription storeSubscription_;
    Subscription assistantSubscription_;
};

} // namespace vellory::app
