#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/Project.h"
#include "model/tree/FlatSection.h"
#include "widgets/MenuTextButton.h"

#include <QWidget>

#include <string>
#include <tuple>
#include <vector>

class QLabel;
class QMenu;
class QToolButton;

namespace vellory::app {

class AppModel;
class EntryUnlinkedMentions;
class FlowLayout;

// What the "Appears in" box of an entry's page holds: a chip for every section linked to the entry,
// in outline order, that opens the section or unlinks it; the "+ Link to section" menu of the
// other sections; and the sections that name the entry without a link.
class EntryAppearances : public QWidget {
    Q_OBJECT

public:
    EntryAppearances(AppModel& model, const std::string& entryID, QWidget* parent = nullptr);

    // In place, from the store's notices.
    void show(const Project& project, const CodexEntry& entry);

    // The outline's rows whose section links the entry (a link listed twice counts once).
    static std::vector<FlatSection> linkedRows(const Project& project, const std::string& entryID);

    void setLinked(const std::string& sectionID, bool linked);

    QLabel* emptyLine() const { return empty_; }
    QWidget* chips() const { return chips_; }
    QToolButton* linkButton() const { return linkButton_; }
    // The menu of the sections not linked yet, filled as it is about to show.
    QMenu* linkMenu() const;
    EntryUnlinkedMentions* unlinkedMentions() const { return unlinked_; }

private:
    void fillLinkMenu(QMenu& menu);
    QWidget* makeChip(const Section& section);

    AppModel& model_;
    std::string entryID_;
    Project project_;
    // What the chips show: each linked section's id, title and status.
    std::vector<std::tuple<std::string, std::string, SectionStatus>> shownChips_;
    QLabel* empty_;
    QWidget* chips_;
    FlowLayout* flow_;
    MenuTextButton* linkButton_;
    EntryUnlinkedMentions* unlinked_;
};

} // namespace vellory::app
